// The compliance chart drawn by Qt Charts off screen: its bars, titles and
// legend on an image, and as vectors in a report page's PDF.
#include "charts/compliance_chart.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/standard_header.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Three hourly categories and two series; Realizado's third value, 2, is what SeriesAxisAndLegend
// reads back.
reports::ComplianceChart sample()
{
    reports::ComplianceChart c;
    c.title = u"PARTIDAS PROGRAMADAS X REALIZADAS EM 15/03/2024 (Ida)"_s;
    c.axisTitle = u"Faixa horária"_s;
    c.categories = {u"05:00"_s, u"06:00"_s, u"07:00"_s};
    c.series = {{u"Programado"_s, {4, 6, 5}}, {u"Realizado"_s, {3, 6, 2}}};
    return c;
}

TEST(ComplianceChart, SeriesAxisAndLegend)
{
    reports::ComplianceChart data = sample();
    std::unique_ptr<QChart> chart(charts::buildComplianceChart(data));
    EXPECT_EQ(chart->title(), data.title);
    // The bars are expected as the chart's first series: one QBarSeries holding one bar set per
    // data series, in order.
    auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 2);
    EXPECT_EQ(series->barSets().at(0)->label(), u"Programado"_s);
    EXPECT_EQ(series->barSets().at(1)->at(2), 2.0);
    EXPECT_TRUE(chart->legend()->isVisible());
    // Only the legend flag changes, so the second chart shows that this flag alone hides the
    // legend.
    data.legend = false;
    std::unique_ptr<QChart> hidden(charts::buildComplianceChart(data));
    EXPECT_FALSE(hidden->legend()->isVisible());
}

TEST(ComplianceChart, PictureHasBars)
{
    // The picture is replayed onto a white image of the same 800×500 size it was recorded at.
    const QPicture picture = charts::complianceChartPicture(sample(), {800, 500});
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.drawPicture(0, 0, picture);
    }
    // Both bar colours are on the image.
    int blue = 0, orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels must match exactly, with no tolerance; more than 1000 of each colour means
            // both series drew a sizeable area.
            blue += c == QColor(0x1f, 0x4e, 0x9a);
            orange += c == QColor(0xd9, 0x6c, 0x1e);
        }
    EXPECT_GT(blue, 1000);
    EXPECT_GT(orange, 1000);
}

TEST(ComplianceChart, PdfPageWithTheStandardHeader)
{
    QTemporaryDir dir;
    charts::installChartPainter();
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = u"Gráfico"_s;
    r.pageHeader = report::standardPageHeader(r.page, u"VIAÇÃO TESTE"_s, u"Cumprimento"_s);
    report::Band band(report::BandKind::Detail, 150);
    const reports::ComplianceChart data = sample();
    // Recorded at 1385×750, then placed at the band's origin across the body width and the band's
    // 150 height.
    band.add(report::Picture{std::make_shared<QPicture>(charts::complianceChartPicture(data, {1385, 750})), 0, 0,
                             r.page.bodyWidth(), 150, {}});
    r.add(std::move(band));
    const QString pdf = dir.filePath(u"chart.pdf"_s);
    ASSERT_TRUE(report::writePdf(report::Document(std::move(r)), pdf));
    QProcess p;
    // pdftotext must be on the PATH; "-" sends the extracted text to standard output, which is
    // searched below.
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Finding the series labels, the axis title and a category as text shows the chart reached the
    // PDF as drawn text, not as a bitmap, beside the header's company name.
    for (const QString& s : {u"VIAÇÃO TESTE"_s, data.title, u"Programado"_s, u"Realizado"_s, u"Faixa horária"_s,
                             u"06:00"_s})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace
