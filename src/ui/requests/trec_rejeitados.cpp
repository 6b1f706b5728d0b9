/*
 * Lays out the rejected-card request: the shared event filters, a five-character error-code range
 * looked up in messages, and the shared orders plus one by error code.
 */
#include "ui/requests/trec_rejeitados.h"

using namespace Qt::StringLiterals;

Trec_rejeitados::Trec_rejeitados(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : EventRequestScreen(setup, report, parent)
{
    addEventFilters();
    // The error-code range uses its own picker codes, S and T, apart from those the shared filters
    // register.
    addRange(u"err1"_s, u"Erro Inicial:"_s, u"err2"_s, u"Erro Final:"_s, 5, Lookup::Messages, u'S', u'T');
    addEventOrders({{u"o8"_s, u"Por Código de Erro"_s}});
    finish();
}
