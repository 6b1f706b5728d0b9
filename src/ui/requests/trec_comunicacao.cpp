/*
 * Request form for the non-communicating vehicles report: a single date field, then finish.
 */
#include "ui/requests/trec_comunicacao.h"

using namespace Qt::StringLiterals;

Trec_comunicacao::Trec_comunicacao(const RequestSetup& setup, const reports::ReportDefinition& report,
                                   QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data:"_s);
    finish();
}
