/*
 * Builds the punctuality request, whose output is either a report or a chart. After finish, every
 * receiver of Visualizar's clicked signal is removed and visualizarOrChart is connected in their
 * place. That slot takes the normal report path unless "grafico" is checked; otherwise it opens
 * the chart dialog on the same criteria the report would use. m_setup keeps the setup for that
 * chart path.
 */
#include "ui/requests/trec_pontualidade.h"

#include "platform/db/database.h"
#include "reports/tqr_pontualidade.h"
#include "ui/requests/tgra_pontualidade.h"
#include "ui/widgets/message_titles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

Trec_pontualidade::Trec_pontualidade(const RequestSetup& setup, const reports::ReportDefinition& report,
                                     QWidget* parent)
    : RequestScreen(setup, report, parent), m_setup(setup)
{
    addDate(u"dat1"_s, u"Data:"_s);
    addCheck(u"pagantes"_s, u"Somente Pagantes"_s)->setChecked(true);
    auto* row = new QHBoxLayout;
    body()->addLayout(row);
    addOptions(u" Saída "_s, {{u"relatorio"_s, u"Relatório"_s}, {u"grafico"_s, u"Gráfico"_s}}, row);

    // What the chart opens with; the chart screen switches them as well.
    m_chartOptions = addOptions(u" Gráfico "_s,
                                {{u"ida"_s, u"(Ida)"_s}, {u"volta"_s, u"(Volta)"_s}, {u"ambos"_s, u"(Ida e Volta)"_s}},
                                row);
    m_chartOptions->setObjectName(u"sentido"_s);
    // Both directions are the chart's starting choice.
    findChild<QRadioButton*>(u"ambos"_s)->setChecked(true);
    addChoice(u"tipo"_s, u"Gráfico:"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, u"1"_s);
    addChoice(u"gr_grupo"_s, u"Grupo de Linha:"_s, {QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s},
              QString());
    addCheck(u"legenda"_s, u"Exibir Legenda"_s)->setChecked(true);
    addLines(u'L');
    finish();

    // Passing null receiver and slot drops every connection of clicked, so a click runs only the
    // slot connected next.
    disconnect(visualizar(), &QPushButton::clicked, nullptr, nullptr);
    connect(visualizar(), &QPushButton::clicked, this, &Trec_pontualidade::visualizarOrChart);
}

void Trec_pontualidade::visualizarOrChart()
{
    const reports::RequestValues v = values();
    // With "relatorio" chosen, the click behaves as the screen's plain Visualizar.
    if (!v.checked(u"grafico"_s)) {
        visualizarClick();
        return;
    }
    try {
        const reports::ReportContext context{m_setup.db, m_setup.session, m_setup.lineCache};
        // The criteria are read from the request values and may throw a RequestError, which is
        // shown as information. The chart dialog is modal.
        Tgra_pontualidade chart(context, reports::Tqr_pontualidade1::criteria(v, m_setup.session), this);
        chart.exec();
    } catch (const reports::RequestError& e) {
        QMessageBox::information(this, ui::kTitle, e.message());
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}
