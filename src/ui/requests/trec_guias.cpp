/*
 * Builds the trip guide request: a date period, a vehicle range with its lookup, and a choice
 * between guide forms and the summary listing.
 */
#include "ui/requests/trec_guias.h"

using namespace Qt::StringLiterals;

Trec_guias::Trec_guias(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addOptions(u" Formato "_s, {{u"for1"_s, u"Formulário Padrão"_s}, {u"for2"_s, u"Listagem Resumida"_s}});
    finish();
}
