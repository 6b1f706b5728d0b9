// Marked (coloured) cells and group headers repeated on each page: the plain
// text, the pagination and a real PDF page read back as pixels.
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/text_output.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

const QDateTime PrintedAt(QDate(2024, 3, 5), QTime(14, 30));

// Builds one Detail band of DetailHeight with the labels moved in, in the order given, so each
// test writes a row as just its cells.
Band cells(std::vector<Label> labels)
{
    Band b(BandKind::Detail, DetailHeight);
    for (Label& l : labels)
        b.add(std::move(l));
    return b;
}

// The only page-header label is the right-aligned page number in a 10 mm band. That header takes
// the first text line of each page, which is why the checks below read bands from line index 1 on.
Report bare()
{
    Report r;
    r.pageHeader = Band(BandKind::PageHeader, 10);
    r.pageHeader.add(Label{u"Página: "_s, 0, 0, 190, Align::Right, {}, Field::PageNumber});
    return r;
}

} // namespace

TEST(ReportMarks, MarkedCellsPrintAStarAfterTheirText)
{
    Report r = bare();
    Label plain{u"07:10"_s, 0, CellTop, 20};
    Label filled{u"00:12"_s, 30, CellTop, 20};
    filled.fill = QColor(Qt::yellow);
    Label outlined{u"45"_s, 60, CellTop, 20, Align::Right};
    outlined.border = QColor(Qt::blue);
    Label emptyMarked{{}, 90, CellTop, 20};
    emptyMarked.fill = QColor(Qt::red);
    r.add(cells({plain, filled, outlined, emptyMarked}));

    const QString text = documentText(Document(std::move(r), PrintedAt));
    // Columns are x / 2 mm, so the filled cell at 30 mm starts in column 15. Every label with a
    // fill or a border gets a star right after its text, and the empty marked one prints only its
    // star.
    EXPECT_EQ(text.split(u'\n').at(1), u"07:10          00:12*                45*     *"_s) << text.toStdString();
}

TEST(ReportMarks, GroupHeaderRepeatsOnEveryPageOfItsGroupOnly)
{
    // Body of 277 - 10 mm: 63 details of 4.2 mm fit under a 4.2 mm header.
    Report r = bare();
    Band line1(BandKind::GroupHeader, DetailHeight);
    line1.repeatOnEachPage = true;
    line1.add(Label{u"LINHA 1"_s, 0, CellTop, 50});
    r.add(line1);
    for (int i = 0; i < 100; ++i)
        r.add(cells({Label{u"viagem %1"_s.arg(i), 0, CellTop, 50}}));
    // The copy keeps the repeat flag, and newPageBefore puts this group at the top of page index
    // 2, so that page opens with this header itself and shows no repeat of the first.
    Band line2 = line1;
    line2.labels[0].text = u"LINHA 2"_s;
    line2.newPageBefore = true;
    r.add(line2);
    r.add(cells({Label{u"viagem da 2"_s, 0, CellTop, 50}}));
    // Without repeatOnEachPage this header prints once. Its 70 details run past its page, and the
    // overflow page must show neither it nor LINHA 2.
    Band plainGroup(BandKind::GroupHeader, DetailHeight);
    plainGroup.add(Label{u"SEM REPETIR"_s, 0, CellTop, 50});
    r.add(plainGroup);
    for (int i = 0; i < 70; ++i)
        r.add(cells({Label{u"outra %1"_s.arg(i), 0, CellTop, 50}}));

    const Document doc(std::move(r), PrintedAt);
    ASSERT_EQ(doc.pageCount(), 4);
    const QStringList page0 = pageText(doc, 0).split(u'\n', Qt::SkipEmptyParts);
    const QStringList page1 = pageText(doc, 1).split(u'\n', Qt::SkipEmptyParts);
    const QStringList page2 = pageText(doc, 2).split(u'\n', Qt::SkipEmptyParts);
    const QStringList page3 = pageText(doc, 3).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(page0.at(1), u"LINHA 1"_s);
    EXPECT_EQ(page0.count(u"LINHA 1"_s), 1);
    EXPECT_EQ(page1.at(1), u"LINHA 1"_s);            // repeated
    // page0 holds the page header, LINHA 1 and the details numbered from 0. Its size minus those
    // two lines is the number of the first detail on page 1, so the repeated header hides no
    // detail.
    EXPECT_EQ(page1.at(2), u"viagem %1"_s.arg(page0.size() - 2));
    EXPECT_EQ(page1.count(u"LINHA 1"_s), 1);
    EXPECT_EQ(page2.at(1), u"LINHA 2"_s);            // its own, not a repeat of line 1
    EXPECT_EQ(page2.count(u"LINHA 1"_s), 0);
    EXPECT_FALSE(page3.contains(u"SEM REPETIR"_s));  // a header without the flag stays put
    EXPECT_FALSE(page3.contains(u"LINHA 2"_s));
}

TEST(ReportMarks, PdfPageShowsTheFillColourOfAMarkedCell)
{
    // Skips, rather than fails, when poppler's pdftoppm is not on the PATH.
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed (poppler-utils)";

    Report r = bare();
    Label cell{u"00:12"_s, 40, CellTop, 40};
    // Pure lime and blue stand apart from black text and white paper, so counting pixels by colour
    // finds only the cell's fill and border.
    cell.fill = QColor(0, 255, 0);     // lime
    cell.border = QColor(0, 0, 255);
    r.add(cells({cell}));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"marcas.pdf"_s);
    QString error;
    ASSERT_TRUE(writePdf(Document(std::move(r), PrintedAt), pdf, &error)) << error.toStdString();

    QProcess p;
    // At 72 dpi one millimetre is 72 / 25.4, about 2.83 pixels. -singlefile writes the first page
    // as pagina.png with no page-number suffix.
    p.start(pdftoppm, {u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, pdf, dir.filePath(u"pagina"_s)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QImage page(dir.filePath(u"pagina.png"_s));
    ASSERT_FALSE(page.isNull());

    int lime = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                ++lime;
            if (c.blue() > 150 && c.red() < 80 && c.green() < 80)
                ++blue;
        }
    // The cell sits 10 mm + 10 mm + 40 mm in, well inside the upper left of the page.
    EXPECT_GT(lime, 100);
    EXPECT_GT(blue, 20);
    // Samples a point 5 mm into the cell and 1.5 mm below its top. x is (10 + 40 + 5) / 25.4 * 72
    // = 155.9, truncated to pixel 155.
    const QColor inside = page.pixelColor(int((10 + 40 + 5) / 25.4 * 72), int((10 + 10 + CellTop + 1.5) / 25.4 * 72));
    EXPECT_GT(inside.green(), 200);
}
