#include "charts/compliance_chart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace charts {

QChart* buildComplianceChart(const reports::ComplianceChart& data)
{
    auto* chart = new QChart;
    chart->setTitle(data.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* series = new QBarSeries;
    const QList<QColor> colours{QColor(0x1f, 0x4e, 0x9a), QColor(0xd9, 0x6c, 0x1e)};
    for (int i = 0; i < data.series.size(); ++i) {
        const auto& s = data.series.at(i);
        auto* set = new QBarSet(s.name);
        for (double v : s.values)
            *set << v;
        // "Realizado" keeps its colour whether it stands alone or beside the plan.
        set->setColor(colours.at(s.name == u"Realizado"_s ? 1 : 0));
        series->append(set);
    }
    chart->addSeries(series);

    auto* axisX = new QBarCategoryAxis;
    axisX->append(data.categories.isEmpty() ? QStringList{QString()} : data.categories);
    axisX->setTitleText(data.axisTitle);
    // A whole day of bands does not fit side by side: the hours stand upright.
    if (data.categories.size() > 12)
        axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    auto* axisY = new QValueAxis;
    double top = 0;
    for (const auto& s : data.series)
        for (double v : s.values)
            top = std::max(top, v);
    axisY->setRange(0, data.axisMaximum ? *data.axisMaximum : std::max(1.0, top * 1.1));
    axisY->setLabelFormat(u"%.0f"_s);
    if (!data.axisMaximum)
        axisY->applyNiceNumbers();
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);

    chart->legend()->setVisible(data.legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QPicture complianceChartPicture(const reports::ComplianceChart& data, QSize pixels)
{
    // Only resized, a chart view lays out collapsed: shown off screen it
    // lays out as on the screen.
    QChartView view(buildComplianceChart(data));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(pixels);
    view.show();
    QApplication::processEvents();
    QPicture picture;
    {
        QPainter painter(&picture);
        view.scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), view.sceneRect());
    }
    view.hide();
    // The whole chart area, whatever the drawing leaves blank at its edges.
    picture.setBoundingRect(QRect(QPoint(0, 0), pixels));
    return picture;
}

void installChartPainter()
{
    reports::setChartPainter([](report::Band& band, const reports::ComplianceChart& data, double width, double height) {
        // Laid out at 3.5 pixels a millimetre, so the texts keep a
        // readable size once scaled onto the page.
        const QSize pixels(int(width * 3.5), int(height * 3.5));
        band.add(report::Picture{std::make_shared<QPicture>(complianceChartPicture(data, pixels)), 0, 0, width,
                                 height, {}});
    });
}

} // namespace charts
