#pragma once

#include "reports/request.h"
#include "reports/tqr_pontualidade.h"

#include <QDialog>

class QButtonGroup;
class QChartView;
class QComboBox;
class QListWidget;
class QPushButton;

// The compliance chart of one day: lines picked one, several or by group
// (summed), five views, the direction and the legend switch, and printing
// on the standard page.
class Tgra_pontualidade : public QDialog {
    Q_OBJECT
public:
    Tgra_pontualidade(const reports::ReportContext& context, const reports::Tqr_pontualidade1::Criteria& criteria,
                      QWidget* parent = nullptr);

    const reports::ComplianceChart& chart() const { return m_chart; }
    QChartView* chartView() const { return m_view; }

    // Draws the chart again from the controls.
    void refresh();
    // "Inibir Legenda" / "Exibir Legenda".
    void legendaClick();
    // The chart page on the printer: "Impressão realizada" or
    // "Falha na impressão do gráfico".
    void imprimirClick();

private:
    reports::ReportContext m_context;
    QDate m_date;
    bool m_legend = true;
    QList<reports::LineCompliance> m_figures;
    reports::ComplianceChart m_chart;
    QListWidget* m_lines = nullptr;
    QComboBox* m_group = nullptr;
    QComboBox* m_view_choice = nullptr;
    QButtonGroup* m_direction = nullptr;
    QPushButton* m_legenda = nullptr;
    QChartView* m_view = nullptr;
};
