/*
 * Builds the checkpoint request form: date range, vehicle, inspector, driver and conductor ranges,
 * line selection and a five-way order choice, completed by finish.
 */
#include "ui/requests/trec_checagem.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

Trec_checagem::Trec_checagem(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addRange(u"fis1"_s, u"Fiscal Inicial:"_s, u"fis2"_s, u"Fiscal Final:"_s, 10, Lookup::Employees, u'U', u'V');
    const auto drivers = addRange(u"mot1"_s, u"Motorista Inicial:"_s, u"mot2"_s, u"Motorista Final:"_s, 10,
                                  Lookup::Employees, u'M', u'N');
    addRange(u"cob1"_s, u"Cobrador Inicial:"_s, u"cob2"_s, u"Cobrador Final:"_s, 10, Lookup::Employees, u'O', u'P');
    // The driver range's first field is passed with 'P', the conductor range's final-field code.
    setPickNext(u'P', drivers.first);
    addLines(u'D');
    addOptions(u" Ordem "_s, {{u"o1"_s, u"Por data"_s},
                              {u"o2"_s, u"Por Veículo"_s},
                              {u"o3"_s, u"Por Fiscal"_s},
                              {u"o4"_s, u"Por Motorista"_s},
                              {u"o5"_s, u"Por Cobrador"_s}});
    finish();
}
