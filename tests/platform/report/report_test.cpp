/*
 * Checks the report pipeline from band layout to output. A Document places a Report's bands on
 * pages, and the tests read the result back in several forms: as placed bands, as plain text
 * through documentText and pageText, as a raster through pageImage, and as PDF through writePdf
 * and print. The helpers build reports whose page body is easy to count. PDF files are inspected
 * with poppler's command-line tools through run, and those checks are skipped when a tool is
 * missing.
 */
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/printing.h"
#include "platform/report/standard_header.h"
#include "platform/report/text_output.h"

#include <QDir>
#include <QPageRanges>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace report;

// Declared inside Qt's namespace so that gtest finds it by argument-dependent lookup whenever it
// prints a QString.
QT_BEGIN_NAMESPACE
// Readable failures: gtest shows QStrings as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Fixed print time; the field test and the expected listings spell out its date and time.
const QDateTime PrintedAt(QDate(2024, 3, 5), QTime(14, 30));

// Literals here are UTF-8, and fromUtf8 keeps accented text such as Página comparable with the
// QStrings the report produces.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A bare header of the given height: on A4 portrait with 10 mm margins the
// body is 277 mm minus the header, so page capacities are easy to count.
Report bareReport(double headerHeight)
{
    Report r;
    r.pageHeader = Band(BandKind::PageHeader, headerHeight);
    r.pageHeader.add(Label{s("Página: "), 0, 0, 190, Align::Right, {}, Field::PageNumber});
    return r;
}

// Adds a label only when text is given, at x 0, 0.5 mm down and 100 mm wide. The pagination tests
// pass none, so only heights and flags matter there.
Band band(BandKind kind, double height, const QString& text = {})
{
    Band b(kind, height);
    if (!text.isEmpty())
        b.add(Label{text, 0, 0.5, 100});
    return b;
}

// Body bands (header and footer left out) on each page.
std::vector<std::vector<const Band*>> bodyPages(const Document& doc)
{
    // Keeps one entry per page even when a page has no body band, so a wrong page count shows up
    // in the vector's size.
    std::vector<std::vector<const Band*>> pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        pages.emplace_back();
        for (const PlacedBand& placed : doc.page(i).bands)
            if (placed.band->kind != BandKind::PageHeader && placed.band->kind != BandKind::PageFooter)
                pages.back().push_back(placed.band);
    }
    return pages;
}

std::vector<std::size_t> bandsPerPage(const Document& doc)
{
    // The shape the capacity tests compare against. For example, {50, 1} means fifty body bands on
    // the first page and one on the second.
    std::vector<std::size_t> counts;
    for (const auto& page : bodyPages(doc))
        counts.push_back(page.size());
    return counts;
}

// The crew listing the output tests share: a standard header, one group per
// garage (the second on a new page), details with masked numbers, group
// totals and the closing summary.
const std::vector<Column>& listingColumns()
{
    // Column titles carry x and width in mm from the left margin, with numbers right-aligned.
    // RECEITA ends at 130 + 34 = 164 mm, which the drawing test finds at 174 mm from the paper
    // edge.
    static const std::vector<Column> columns{
        {s("LINHA"), 0, 16},
        {s("DESCRIÇÃO"), 18, 80},
        {s("PASSAGEIROS"), 100, 28, Align::Right},
        {s("RECEITA"), 130, 34, Align::Right},
        {s("MÉDIA"), 166, 24, Align::Right},
    };
    return columns;
}

// One detail row of the listing. Revenue is money built from cents; the other numbers are plain
// doubles formatted by pattern.
struct Row {
    const char* line;
    const char* description;
    double passengers;
    db::Money revenue;
    double average;
};

Report listing()
{
    // Both groups set newPageBefore, yet the first still starts on page 1. Each group footer
    // totals its passengers, e.g. 1234 + 87 = 1321 for Centro, and the summary adds the groups:
    // 1321 + 1234567 = 1235888.
    const auto& c = listingColumns();
    Report r;
    r.title = s("Frequência por Garagem");
    r.pageHeader = standardPageHeader(r.page, s("VIAÇÃO ÔNIBUS SÃO JOÃO"), r.title, c);
    const std::vector<std::pair<const char*, std::vector<Row>>> garages{
        {"Centro", {{"00012", "Terminal Central - Bairro Ônibus", 1234, db::Money::fromCents(987654), 45.25},
                    {"00031", "Estação - Vila Frequência", 87, db::Money::fromCents(-1050), 3.04}}},
        {"Norte", {{"00107", "Praça São João", 1234567, db::Money::fromCents(123456789), 0.05}}},
    };
    double allPassengers = 0;
    for (const auto& [garage, rows] : garages) {
        Band header(BandKind::GroupHeader, 6);
        header.add(Label{s("Garagem: ") + s(garage), 0, 1, 100, Align::Left, TextStyle{8.5, true}});
        header.newPageBefore = true;
        r.add(header);
        double passengers = 0;
        for (const Row& row : rows) {
            Band d(BandKind::Detail, DetailHeight);
            d.text(c[0], s(row.line)).text(c[1], s(row.description));
            // The patterns round as the expected text shows: 45.25 with #,##0.0 prints 45.3, 0.05
            // prints 0.1, and -1050 cents prints -10.50.
            d.number(c[2], row.passengers, u"#,##0").number(c[3], row.revenue, u"#,##0.00");
            d.number(c[4], row.average, u"#,##0.0");
            r.add(d);
            passengers += row.passengers;
        }
        Band footer(BandKind::GroupFooter, 6);
        // A rule over the passengers column, starting at 100 mm and 28 mm long. In plain text it
        // becomes fourteen dashes starting at column 50.
        footer.add(Line::horizontal(c[2].x, 0.5, c[2].width, 0.2));
        // A Column with no title only positions the caption, right-aligned to end at 40 + 58 = 98
        // mm, column 49, beside the total.
        footer.text(Column{{}, 40, 58, Align::Right}, s("Total da garagem"), TextStyle{8, true}, 1);
        footer.number(c[2], passengers, u"#,##0", TextStyle{8, true}, 1);
        r.add(footer);
        allPassengers += passengers;
    }
    Band summary = standardSummary(r.page, 5);
    summary.text(Column{{}, 40, 58, Align::Right}, s("Total geral"), TextStyle{8, true}, 0.5);
    summary.number(c[2], allPassengers, u"#,##0", TextStyle{8, true}, 0.5);
    r.add(summary);
    return r;
}

// Many details, so the standard header is seen on several pages.
Report longListing(int details)
{
    // Details are 5 mm tall. 120 of them fill three pages, which the header, PDF and printer tests
    // rely on.
    Report r;
    r.title = s("Ônibus");
    r.pageHeader = standardPageHeader(r.page, s("EMPRESA"), r.title, listingColumns());
    for (int i = 0; i < details; ++i)
        r.add(band(BandKind::Detail, 5, s("Frequência %1").arg(i + 1)));
    r.add(standardSummary(r.page));
    return r;
}

std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    // Has three outcomes: nullopt when the tool is not on the PATH, an empty string when it times
    // out after 60 s or exits non-zero, and otherwise its standard output. REQUIRE_TOOL skips only
    // on nullopt, so a failing tool leaves empty text and the content checks fail.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Skips the current test when run found no such program. It must sit directly in the test body,
// since GTEST_SKIP returns from the enclosing function.
#define REQUIRE_TOOL(result, program) \
    if (!(result)) { \
        GTEST_SKIP() << program << " not installed (poppler-utils)"; \
    }

} // namespace

// ---------------------------------------------------------------- pagination

struct CapacityCase {
    const char* name;
    double headerHeight;
    double detailHeight;
    int details;
    // Count of body bands on each page, in page order.
    std::vector<std::size_t> expected;
};

TEST(ReportPagination, DetailsFillEachPageUpToItsLastMillimetre)
{
    // 250 mm of body: fifty 5 mm details exactly. 240 mm with 4.8 mm
    // details: fifty exactly, where summing 4.8 in binary overshoots 240.
    const CapacityCase cases[] = {
        {"no rows", 27, 5, 0, {0}},
        {"one short", 27, 5, 49, {49}},
        {"exact fit", 27, 5, 50, {50}},
        {"one over", 27, 5, 51, {50, 1}},
        {"three pages", 27, 5, 101, {50, 50, 1}},
        {"inexact heights, exact fit", 37, 4.8, 50, {50}},
        {"inexact heights, one over", 37, 4.8, 51, {50, 1}},
        {"no even fit", 27, 7, 72, {35, 35, 2}},
    };
    // Header 27 leaves 250 mm. With 7 mm details, 250 / 7 is 35.7, so each page takes 35 and 72
    // details split 35, 35, 2. No details still gives one page with an empty body.
    for (const CapacityCase& c : cases) {
        Report r = bareReport(c.headerHeight);
        for (int i = 0; i < c.details; ++i)
            r.add(band(BandKind::Detail, c.detailHeight));
        EXPECT_EQ(bandsPerPage(Document(std::move(r), PrintedAt)), c.expected) << c.name;
    }
}

TEST(ReportPagination, BandsKeepTheirOrderAreNeverSplitAndMoveOnlyWhenTheyDoNotFit)
{
    // Every 17th band is a group header and every 97th asks for a new page (i = 0, 97, 194, 291).
    // Heights cycle through seven uneven values, so breaks fall in many places.
    Report r = bareReport(31.5);
    r.pageFooter = band(BandKind::PageFooter, 8.2, s("rodapé"));
    const double heights[] = {3.3, 8.1, 12.7, 4.2, 25.4, 4.2, 4.2};
    for (int i = 0; i < 300; ++i) {
        Band b = band(i % 17 == 0 ? BandKind::GroupHeader : BandKind::Detail, heights[i % 7]);
        b.newPageBefore = i % 97 == 0;
        r.add(b);
    }
    // Copied before the move only to know how many bands were added.
    const Report copy = r;
    const Document doc(std::move(r), PrintedAt);

    // The body runs from 10 + 31.5 = 41.5 mm to 297 - 10 - 8.2 = 278.8 mm, between the page header
    // and the footer.
    const double bodyTop = 10 + 31.5;
    const double bodyBottom = 297 - 10 - 8.2;
    std::size_t next = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto& placed = doc.page(p).bands;
        // A page holds at least the header, one body band and the footer, so no page is printed
        // empty.
        ASSERT_GE(placed.size(), 3u) << "page " << p + 1;
        EXPECT_EQ(placed.front().band, &doc.report().pageHeader) << "page " << p + 1;
        EXPECT_DOUBLE_EQ(placed.front().top, 10);
        EXPECT_EQ(placed.back().band, &*doc.report().pageFooter) << "page " << p + 1;
        EXPECT_DOUBLE_EQ(placed.back().top, bodyBottom);

        double y = bodyTop;
        for (std::size_t i = 1; i + 1 < placed.size(); ++i) {
            ASSERT_LT(next, copy.bands.size());
            EXPECT_EQ(placed[i].band, &doc.report().bands[next]) << "band " << next << " out of order";
            // Bands follow each other with no gap. The 1e-9 tolerance absorbs floating-point drift
            // from summing the heights.
            EXPECT_NEAR(placed[i].top, y, 1e-9) << "band " << next;
            y += placed[i].band->height;
            EXPECT_LE(y, bodyBottom + 1e-9) << "band " << next << " runs into the footer";
            ++next;
        }
        // The page was left because the next band did not fit, or it asked
        // for a new page, or a header moved with the band under it.
        if (p + 1 < doc.pageCount()) {
            const Band& first = *doc.page(p + 1).bands[1].band;
            if (!first.newPageBefore && !first.keepWithNext) {
                EXPECT_GT(y + first.height, bodyBottom) << "page " << p + 1 << " left too early";
            }
        }
    }
    // Every band was placed exactly once.
    EXPECT_EQ(next, copy.bands.size());
}

TEST(ReportPagination, GroupOnANewPageNeverLeavesABlankPage)
{
    Report r = bareReport(27);
    // Each group is 6 + 3 * 5 + 6 = 27 mm, far under the 250 mm body, so only newPageBefore breaks
    // pages. The first group must not leave page 1 empty ahead of itself, and the summary stays on
    // the last page.
    for (int g = 0; g < 3; ++g) {
        Band header = band(BandKind::GroupHeader, 6);
        header.newPageBefore = true;
        r.add(header);
        for (int i = 0; i < 3; ++i)
            r.add(band(BandKind::Detail, 5));
        r.add(band(BandKind::GroupFooter, 6));
    }
    r.add(band(BandKind::Summary, 10));
    const Document doc(std::move(r), PrintedAt);

    const auto pages = bodyPages(doc);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages)
        EXPECT_EQ(page.front()->kind, BandKind::GroupHeader);
    EXPECT_EQ(pages.back().back()->kind, BandKind::Summary);
}

TEST(ReportPagination, GroupHeaderIsNotLeftAloneAtTheFootOfAPage)
{
    // 49 details leave 5 mm: room for the header, not for its first detail.
    struct Case {
        bool keepWithNext;
        std::vector<std::size_t> expected;
    };
    // With keepWithNext the header moves to page 2 with its detail, giving {49, 2}. Without it the
    // header fills the last 5 mm and only the detail moves, giving {50, 1}.
    for (const Case& c : {Case{true, {49, 2}}, Case{false, {50, 1}}}) {
        Report r = bareReport(27);
        for (int i = 0; i < 49; ++i)
            r.add(band(BandKind::Detail, 5));
        Band header = band(BandKind::GroupHeader, 5);
        header.keepWithNext = c.keepWithNext;
        r.add(header);
        r.add(band(BandKind::Detail, 5));
        EXPECT_EQ(bandsPerPage(Document(std::move(r), PrintedAt)), c.expected) << c.keepWithNext;
    }
}

TEST(ReportPagination, BandTallerThanAPageGetsAPageOfItsOwn)
{
    Report r = bareReport(27);
    r.add(band(BandKind::Detail, 5));
    // 300 mm exceeds the 250 mm body, so this band fits nowhere. It goes alone on a page, and the
    // details before and after keep pages of their own: {1, 1, 1}.
    r.add(band(BandKind::Detail, 300));
    r.add(band(BandKind::Detail, 5));
    EXPECT_EQ(bandsPerPage(Document(std::move(r), PrintedAt)), (std::vector<std::size_t>{1, 1, 1}));
}

TEST(ReportPagination, InnerHeaderStaysWithItsBandWhenTheWholeChainCannot)
{
    // Two headers and a 245 mm band: the three never fit on one page, the
    // inner header and the band do.
    Report r = bareReport(27);
    r.add(band(BandKind::Detail, 100));
    r.add(band(BandKind::GroupHeader, 5));
    r.add(band(BandKind::GroupHeader, 5));
    r.add(band(BandKind::Detail, 245));
    // After the 100 mm band, 150 mm remain. Both headers and the band need 255 mm, more than a
    // page, but the inner header and the band need exactly 250. So page 1 keeps the outer header
    // and page 2 starts at the inner one.
    EXPECT_EQ(bandsPerPage(Document(std::move(r), PrintedAt)), (std::vector<std::size_t>{2, 2}));
}

// ---------------------------------------------------------------- fields

TEST(ReportFields, ValuesKnownOnlyWhenThePageIsDrawn)
{
    Report r = bareReport(27);
    for (int i = 0; i < 120; ++i)
        r.add(band(BandKind::Detail, 5));
    // 120 details of 5 mm make 50 per page in a 250 mm body, so three pages.
    const Document doc(std::move(r), PrintedAt);
    ASSERT_EQ(doc.pageCount(), 3);

    const struct {
        Field field;
        const char* expected;
    } cases[] = {
        {Field::None, "Folha"},
        {Field::PageNumber, "Folha2"},
        {Field::PageCount, "Folha3"},
        {Field::PageOfPages, "Folha2 de 3"},
        {Field::PrintDate, "Folha05/03/2024"},
        {Field::PrintDateTime, "Folha05/03/2024 14:30"},
    };
    for (const auto& c : cases) {
        Label label{s("Folha")};
        label.field = c.field;
        // Page index 1 is the second page. The field's value is appended to the label's own text,
        // and Field::None leaves the text alone.
        EXPECT_EQ(doc.text(label, 1), s(c.expected));
    }
}

// ---------------------------------------------------------------- plain text

TEST(ReportText, LabelsTakeTheirColumnsFromTheirPositions)
{
    struct Case {
        const char* name;
        std::vector<Label> labels;
        const char* expected;
    };
    // Text columns are 2 mm wide. A label at 10 mm starts in column 5; a right-aligned one 20 mm
    // wide ends before column 10, so abc starts in column 7; abcd centred in 10 columns starts in
    // column 3. Lines come out in top order, not in the order the labels were added.
    const Case cases[] = {
        {"left starts at x / 2 mm", {Label{s("abc"), 10, 0, 20}}, "     abc\n"},
        {"right ends at its right edge", {Label{s("abc"), 0, 0, 20, Align::Right}}, "       abc\n"},
        {"centre", {Label{s("abcd"), 0, 0, 20, Align::Center}}, "   abcd\n"},
        {"accents are one column each", {Label{s("Ônibus"), 0, 0, 20, Align::Right}}, "    Ônibus\n"},
        {"overlap moves right, keeping a blank",
         {Label{s("XY"), 4, 0, 10}, Label{s("ABCDEFGH"), 0, 0, 10}}, "ABCDEFGH XY\n"},
        {"touching texts get a blank", {Label{s("AB"), 0, 0, 4}, Label{s("CD"), 4, 0, 4}}, "AB CD\n"},
        {"no room on the left", {Label{s("ABCDE"), 0, 0, 4, Align::Right}}, "ABCDE\n"},
        {"tops less than 1.5 mm apart share a line",
         {Label{s("a"), 0, 0, 10}, Label{s("b"), 20, 1.4, 10}}, "a         b\n"},
        {"rows further apart do not",
         {Label{s("b"), 20, 1.6, 10}, Label{s("a"), 0, 0, 10}}, "a\n          b\n"},
        {"empty labels leave no line", {Label{QString(), 0, 0, 10}}, ""},
    };
    for (const Case& c : cases) {
        // Header height 0 and no labels, so the output is the band alone.
        Report r = bareReport(0);
        r.pageHeader.labels.clear();
        Band b(BandKind::Detail, 5);
        b.labels = c.labels;
        r.add(b);
        EXPECT_EQ(documentText(Document(std::move(r), PrintedAt)), s(c.expected)) << c.name;
    }
}

TEST(ReportText, RulesBecomeDashesAboveTheTextAtTheirHeight)
{
    Report r = bareReport(0);
    r.pageHeader.labels.clear();
    Band b(BandKind::Detail, 5);
    b.add(Label{s("total"), 0, 0.5, 20, Align::Right});
    b.add(Line::horizontal(10, 0.5, 10));
    b.add(Line{30, 0, 30, 5});   // upright rules do not print
    r.add(b);
    // The rule from 10 to 20 mm covers columns 5 to 9, five dashes, on its own line above the
    // label with the same top. The right-aligned label ends at column 10, so total also starts in
    // column 5.
    EXPECT_EQ(documentText(Document(std::move(r), PrintedAt)), s("     -----\n     total\n"));
}

TEST(ReportText, ListingPrintsExactly)
{
    const QString expected = s(
        "VIAÇÃO ÔNIBUS SÃO JOÃO                                                Emissão: 05/03/2024 14:30\n"
        "Sistema de Apoio a Bilhetagem Eletrônica TORVELO SOFTWARE                             Página: 1\n"
        "-----------------------------------------------------------------------------------------------\n"
        "                                     Frequência por Garagem\n"
        "-----------------------------------------------------------------------------------------------\n"
        "LINHA    DESCRIÇÃO                                   PASSAGEIROS           RECEITA        MÉDIA\n"
        "-----------------------------------------------------------------------------------------------\n"
        "Garagem: Centro\n"
        "00012    Terminal Central - Bairro Ônibus                  1,234          9,876.54         45.3\n"
        "00031    Estação - Vila Frequência                            87            -10.50          3.0\n"
        "                                                  --------------\n"
        "                                 Total da garagem          1,321\n"
        "\f\n"
        "VIAÇÃO ÔNIBUS SÃO JOÃO                                                Emissão: 05/03/2024 14:30\n"
        "Sistema de Apoio a Bilhetagem Eletrônica TORVELO SOFTWARE                             Página: 2\n"
        "-----------------------------------------------------------------------------------------------\n"
        "                                     Frequência por Garagem\n"
        "-----------------------------------------------------------------------------------------------\n"
        "LINHA    DESCRIÇÃO                                   PASSAGEIROS           RECEITA        MÉDIA\n"
        "-----------------------------------------------------------------------------------------------\n"
        "Garagem: Norte\n"
        "00107    Praça São João                                1,234,567      1,234,567.89          0.1\n"
        "                                                  --------------\n"
        "                                 Total da garagem      1,234,567\n"
        "                                      Total geral      1,235,888\n"
        "-----------------------------------------------------------------------------------------------\n"
        "                                        Fim do relatório\n");
    // Pages are separated by a form feed on its own line. The second garage starts page 2 through
    // newPageBefore, and the summary follows the last group footer.
    EXPECT_EQ(documentText(Document(listing(), PrintedAt)), expected);
}

TEST(ReportText, ReportWithoutRowsPrintsHeaderAndSummary)
{
    Report r;
    r.pageHeader = standardPageHeader(r.page, s("EMPRESA"), s("Título"), listingColumns());
    r.add(standardSummary(r.page));
    const QString expected = s(
        "EMPRESA                                                               Emissão: 05/03/2024 14:30\n"
        "Sistema de Apoio a Bilhetagem Eletrônica TORVELO SOFTWARE                             Página: 1\n"
        "-----------------------------------------------------------------------------------------------\n"
        "                                             Título\n"
        "-----------------------------------------------------------------------------------------------\n"
        "LINHA    DESCRIÇÃO                                   PASSAGEIROS           RECEITA        MÉDIA\n"
        "-----------------------------------------------------------------------------------------------\n"
        "-----------------------------------------------------------------------------------------------\n"
        "                                        Fim do relatório\n");
    // With no rows, the single page holds just the standard header, the summary's rule and its
    // closing line.
    EXPECT_EQ(documentText(Document(std::move(r), PrintedAt)), expected);
}

TEST(ReportText, StandardHeaderOnEveryPageWithItsNumber)
{
    const Document doc(longListing(120), PrintedAt);
    ASSERT_EQ(doc.pageCount(), 3);
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList lines = pageText(doc, i).split(u'\n');
        ASSERT_GE(lines.size(), 7);
        EXPECT_TRUE(lines[0].endsWith(s("Emissão: 05/03/2024 14:30"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(s("Página: %1").arg(i + 1))) << lines[1].toStdString();
        EXPECT_TRUE(lines[5].startsWith(s("LINHA    DESCRIÇÃO"))) << lines[5].toStdString();
    }
    // The summary prints only after the last detail.
    EXPECT_TRUE(pageText(doc, 2).contains(s("Fim do relatório")));
    EXPECT_FALSE(pageText(doc, 1).contains(s("Fim do relatório")));
}

TEST(ReportText, SecondTitleRowGoesUnderTheFirst)
{
    const PageSetup page;
    Band header = standardPageHeader(page, s("EMPRESA"), s("Título"), {{s("FUNCIONÁRIO"), 0, 60, Align::Center}});
    addColumnTitles(header, page, {{s("REGISTRO"), 0, 20}, {s("NOME"), 22, 38}});
    Report r;
    r.pageHeader = header;
    const QStringList lines = documentText(Document(std::move(r), PrintedAt)).split(u'\n');
    ASSERT_GE(lines.size(), 9);
    // FUNCIONÁRIO is centred in 0 to 60 mm, which is columns 0 to 30, so its 11 characters start
    // in column 10.
    EXPECT_EQ(lines[5], s("          FUNCIONÁRIO"));
    // The second title row sits two lines lower, and the header's closing rule follows it.
    EXPECT_EQ(lines[7], s("REGISTRO   NOME"));
    EXPECT_TRUE(lines[8].startsWith(u'-'));
}

// ---------------------------------------------------------------- drawing

// At 254 dpi one millimetre is ten pixels.
TEST(ReportDrawing, PageIsDrawnToScaleInsideItsMargins)
{
    const Document doc(listing(), PrintedAt);
    const QImage image = pageImage(doc, 0, 254);
    // A4 is 210 x 297 mm, so 2100 x 2970 pixels.
    ASSERT_EQ(image.size(), QSize(2100, 2970));
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };

    // The header's heavy rule, 19.5 mm from the top, runs from margin to margin.
    EXPECT_FALSE(dark(95, 195));
    // Pixels 95 and 2005 lie half a millimetre outside the 10 mm margins; 102 and 1998 lie just
    // inside.
    EXPECT_TRUE(dark(102, 195));
    EXPECT_TRUE(dark(1050, 195));
    EXPECT_TRUE(dark(1998, 195));
    EXPECT_FALSE(dark(2005, 195));
    int thickness = 0;
    // Counts dark pixels down a 20-pixel window across the rule.
    for (int y = 185; y < 205; ++y)
        thickness += dark(1050, y);
    EXPECT_NEAR(thickness, 4, 1) << "0.4 mm";

    // Leftmost and rightmost ink within a box of the page, in pixels.
    auto ink = [&](int left, int top, int right, int bottom) {
        // Starts inverted as {right, left}, so a box without ink returns a span whose first value
        // is greater than its second.
        std::pair span{right, left};
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (dark(x, y))
                    span = {std::min(span.first, x), std::max(span.second, x)};
        return span;
    };
    struct Case {
        const char* what;
        QRect box;
        int left, right;   // expected ink span, within half a millimetre (glyph bearings)
    };
    const Case cases[] = {
        // Company and "Emissão:" on the first header row, subtitle and
        // "Página: 1" on the second: left margin to right margin.
        {"first header row", QRect(0, 100, 2100, 40), 100, 2000},
        {"second header row", QRect(0, 150, 2100, 35), 100, 2000},
        // Column titles: "LINHA" from the margin; the right-aligned
        // "RECEITA" ends at its column's edge, 10 + 130 + 34 = 174 mm, and
        // "MÉDIA" at the right margin.
        {"LINHA", QRect(0, 280, 150, 30), 100, -1},
        {"RECEITA", QRect(1500, 280, 250, 30), -1, 1740},
        {"MÉDIA", QRect(1800, 280, 300, 30), -1, 2000},
    };
    for (const Case& c : cases) {
        // QRect's right() and bottom() are inclusive, so one is added to make exclusive loop
        // bounds. A side given as -1 is not checked.
        const auto [left, right] = ink(c.box.left(), c.box.top(), c.box.right() + 1, c.box.bottom() + 1);
        if (c.left >= 0) {
            EXPECT_NEAR(left, c.left, 5) << c.what;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(right, c.right, 5) << c.what;
        }
    }
}

// ---------------------------------------------------------------- PDF

TEST(ReportPdf, WritesARealA4FileWithItsTextAndFonts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("relatório.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(Document(longListing(120), PrintedAt), path, &error)) << error.toStdString();

    // -layout keeps the columns, and - sends the text to standard output.
    const auto text = run(s("pdftotext"), {s("-layout"), path, s("-")});
    REQUIRE_TOOL(text, "pdftotext");
    for (const char* expected : {"Página: 1", "Página: 2", "Página: 3", "Fim do relatório", "Emissão: 05/03/2024 14:30",
                                 "Frequência 120", "Ônibus", "Sistema de Apoio a Bilhetagem Eletrônica",
                                 "TORVELO SOFTWARE", "DESCRIÇÃO"})
        EXPECT_TRUE(text->contains(s(expected))) << expected;
    // pdftotext ends each page with a form feed, so three feeds mean three pages.
    EXPECT_EQ(text->count(u'\f'), 3);

    const auto info = run(s("pdfinfo"), {path});
    REQUIRE_TOOL(info, "pdfinfo");
    EXPECT_TRUE(info->contains(QRegularExpression(s("Pages:\\s+3\\n")))) << info->toStdString();
    EXPECT_TRUE(info->contains(s("(A4)"))) << info->toStdString();
    // The document title becomes the PDF title.
    EXPECT_TRUE(info->contains(s("Title:           Ônibus"))) << info->toStdString();

    const auto fonts = run(s("pdffonts"), {path});
    REQUIRE_TOOL(fonts, "pdffonts");
    // The first two lines of pdffonts output are the column heading and its underline. Every
    // remaining font row must be DejaVuSans and embedded.
    for (const QString& row : fonts->split(u'\n').mid(2)) {
        if (row.isEmpty())
            continue;
        EXPECT_TRUE(row.startsWith(s("DejaVuSans"))) << row.toStdString();
        EXPECT_TRUE(row.contains(s(" yes "))) << "not embedded: " << row.toStdString();
    }
}

TEST(ReportPdf, LandscapePagesAreA4Landscape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("paisagem.pdf"));
    Report r = longListing(3);
    r.page = PageSetup::landscape();
    ASSERT_TRUE(writePdf(Document(std::move(r), PrintedAt), path));
    const auto info = run(s("pdfinfo"), {path});
    REQUIRE_TOOL(info, "pdfinfo");
    // A4 landscape is 841.89 x 595.276 points; the pattern also accepts the rounded form.
    EXPECT_TRUE(info->contains(QRegularExpression(s("Page size:\\s+841\\.89 x 595\\.276 pts|Page size:\\s+842 x 595 pts"))))
        << info->toStdString();
}

TEST(ReportPdf, FailureNamesTheFileAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    // The subdirectory does not exist, so the write must fail.
    const QString path = dir.filePath(s("não existe/relatório.pdf"));
    QString error;
    EXPECT_FALSE(writePdf(Document(listing(), PrintedAt), path, &error));
    EXPECT_TRUE(error.startsWith(s("Não foi possível gravar o arquivo ") + path + s(": "))) << error.toStdString();
    // The temporary directory stays empty: the failed write leaves neither a file nor the missing
    // folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ReportPrinter, PrintsOnlyThePagesAskedFor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("impressora.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPageRanges ranges;
    // Page numbers here count from 1, so only the second page is asked for.
    ranges.addPage(2);
    printer.setPageRanges(ranges);
    ASSERT_TRUE(print(Document(longListing(120), PrintedAt), printer));

    const auto text = run(s("pdftotext"), {s("-layout"), path, s("-")});
    REQUIRE_TOOL(text, "pdftotext");
    EXPECT_TRUE(text->contains(s("Página: 2")));
    EXPECT_FALSE(text->contains(s("Página: 1")));
    EXPECT_FALSE(text->contains(s("Página: 3")));
    EXPECT_TRUE(text->contains(s("Frequência 51")));   // the page's first detail
}
