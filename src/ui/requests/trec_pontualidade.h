#pragma once

#include "ui/widgets/request_screen.h"

class QGroupBox;

// "Relatório de Cumprimento de Partidas e Passageiros": the day, "Somente
// Pagantes", and "Relatório" (Tqr_pontualidade1) or "Gráfico"
// (Tgra_pontualidade, whose first view, direction, legend and lines are
// chosen here too).
class Trec_pontualidade : public RequestScreen {
    Q_OBJECT
public:
    Trec_pontualidade(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);

    // "&Visualizar": the report's preview, or the chart screen.
    void visualizarOrChart();

private:
    RequestSetup m_setup;
    QGroupBox* m_chartOptions = nullptr;
};
