/*
 * Builds the crew frequency request: dates, an employee range with its lookup, and lines. A row of
 * three groups follows: the workload filter with its hours field, the sort order, and the two
 * function checks.
 */
#include "ui/requests/trec_ponto.h"

#include "ui/widgets/masked_field.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

Trec_ponto::Trec_ponto(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"fun1"_s, u"Funcionário Inicial:"_s, u"fun2"_s, u"Funcionário Final:"_s, 10, Lookup::Employees,
             u'F', u'G');
    addLines(u'D');

    auto* options = new QHBoxLayout;
    body()->addLayout(options);

    QGroupBox* workload = addOptions(u"Carga Horária:"_s,
                                     {{u"cg0"_s, u"<Todos>"_s},
                                      {u"cgs"_s, u"Carga horária superior a"_s},
                                      {u"cgi"_s, u"Carga horária inferior a"_s}},
                                     options);
    // The hours go under the choices they qualify.
    QLineEdit* hours = ui::maskedField(workload, u"cg1"_s, u"99:99"_s, u"00:000"_s);
    auto* grid = static_cast<QGridLayout*>(workload->layout());
    // The hours field goes in column 0 of the row after the last workload choice. This takes the
    // group's layout to be a grid.
    grid->addWidget(hours, grid->rowCount(), 0, Qt::AlignLeft);

    // The order group sits beside the workload group in the same row.
    addOptions(u" Ordem "_s,
               {{u"o1"_s, u"Por data e hora"_s}, {u"o2"_s, u"Por Registro"_s}, {u"o3"_s, u"Por Função e Registro"_s}},
               options);

    addChecks(u" Função "_s, {{u"f1"_s, u"Motorista"_s}, {u"f2"_s, u"Cobrador"_s}}, true, options);

    finish();
}
