#pragma once

#include "platform/report/report.h"
#include "reports/compliance.h"
#include "reports/request.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace reports {

// The chart views of the compliance, as the chart screen offers them.
enum class ComplianceView { Departures = 1, DeparturesPercent, Passengers, PassengersPercent, PassengersPerTrip };
enum class ComplianceDirection { Outbound, Return, Both };

// One chart's data: a bar per band and series, ready for any renderer.
struct ComplianceChart {
    struct Series {
        QString name;               // "Programado", "Realizado"
        QList<double> values;       // one per category
    };
    QString title;                  // view title + date + direction
    QString axisTitle;              // "Faixa horária"
    QStringList categories;         // the bands, "05:00" …
    QList<Series> series;
    std::optional<double> axisMaximum;   // 100 for the "%" views
    bool legend = true;
};

QString complianceViewTitle(ComplianceView view);
QString complianceDirectionText(ComplianceDirection direction);

// The chart of the lines' summed figures.
ComplianceChart complianceChart(const QList<LineCompliance>& lines, const QDate& date, ComplianceView view,
                                ComplianceDirection direction, bool legend = true);

// The chart as text: the title, then one row per band with its series.
QString complianceChartText(const ComplianceChart& chart);

// Draws a chart into a band area (the chart library registers it; a
// program without it prints the chart's series as text instead).
using ChartPainter = std::function<void(report::Band& band, const ComplianceChart& chart, double width,
                                        double height)>;
void setChartPainter(ChartPainter painter);
bool hasChartPainter();

// The chart page: the standard header and the chart drawn over the page's
// width (its series as text where nothing draws it).
report::Report complianceChartPage(const session::Session& session, const QDate& date, const ComplianceChart& chart);

// The figures of the lines the chart offers (L_CODM above 0) and the ones a
// choice keeps: the lines ticked, else the group's, else all.
QList<LineCompliance> chartLines(const QList<LineCompliance>& all, const QStringList& lineIds, const QString& group);

// "Relatório de Cumprimento de Partidas e Passageiros" printed per line
// and band (Tqr_pontualidade1), or its chart page (Tgra_pontualidade).
class Tqr_pontualidade1 {
public:
    struct Criteria {
        QDate date;                     // dat1
        bool payingOnly = true;         // pagantes
        bool chart = false;             // grafico (else relatorio)
        ComplianceView view = ComplianceView::Departures;        // tipo 1-5
        ComplianceDirection direction = ComplianceDirection::Both; // sentido
        bool legend = true;             // legenda
        QStringList lineIds;            // lins
        QString group;                  // gr_grupo
    };

    static Criteria criteria(const RequestValues& values, const session::Session& session);

    explicit Tqr_pontualidade1(const ReportContext& context) : m_context(context) {}

    report::Report build(const Criteria& criteria) const;
    // The chart of the criteria's lines (all lines with L_CODM above 0 when
    // neither lines nor group are chosen). Throws db::Error.
    ComplianceChart chart(const Criteria& criteria) const;

private:
    report::Report chartPage(const Criteria& criteria) const;
    ReportContext m_context;
};

report::Report trecPontualidade(const ReportContext& context, const RequestValues& values);

} // namespace reports
