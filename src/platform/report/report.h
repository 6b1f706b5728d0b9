#pragma once

#include "platform/db/money.h"

#include <QColor>
#include <QPageLayout>
#include <QPicture>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

// A banded report as the layouts hand it to the engine: every text already
// computed, in print order. The engine only paginates and draws it, so one
// computed report gives the preview, the printer, PDF and plain text alike.
// Nothing here touches a widget. All positions and sizes are in millimetres.
namespace report {

struct PageSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    double pageWidth() const;   // A4: 210 or 297
    double pageHeight() const;
    double bodyWidth() const { return pageWidth() - marginLeft - marginRight; }

    static PageSetup portrait() { return {}; }
    static PageSetup landscape() { return {QPageLayout::Landscape}; }
};

enum class Align { Left, Right, Center };

struct TextStyle {
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
};

// Values only known when a page is drawn; appended to the label's text, so
// "Página: " with PageNumber prints "Página: 3".
enum class Field {
    None,
    PageNumber,      // "3"
    PageCount,       // "7"
    PageOfPages,     // "3 de 7"
    PrintDate,       // "dd/mm/yyyy"
    PrintDateTime,   // "dd/mm/yyyy hh:mm"
};

struct Label {
    QString text;
    double x = 0;       // from the left margin
    double y = 0;       // top of the text, from the top of the band
    double width = 0;   // right and centred texts align within [x, x + width]
    Align align = Align::Left;
    TextStyle style = {};
    Field field = Field::None;
    // A marked cell: its box painted and/or outlined; an invalid colour
    // draws nothing. Plain text shows the mark as a "*" after the text.
    QColor fill = {};
    QColor border = {};
    // The text's own colour (a negative difference in red); invalid = black.
    QColor color = {};

    bool marked() const { return fill.isValid() || border.isValid(); }
};

// A straight rule; horizontal when y1 == y2.
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double thickness = 0.2;

    static Line horizontal(double x, double y, double width, double thickness = 0.2)
    {
        return {x, y, x + width, y, thickness};
    }
};

// A drawing (a chart) recorded as vectors and scaled into its box when the
// page is drawn. Plain text has no drawing: it shows `text` there instead,
// one row per line.
struct Picture {
    std::shared_ptr<const QPicture> picture;
    double x = 0, y = 0, width = 0, height = 0;
    QString text;
};

// A column of a listing: where its title and its cells go.
struct Column {
    QString title;
    double x = 0;
    double width = 0;
    Align align = Align::Left;
};

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// Where a one-line cell sits in a band: a little air above the text.
inline constexpr double CellTop = 0.5;
inline constexpr double DetailHeight = 4.2;

struct Band {
    BandKind kind = BandKind::Detail;
    double height = DetailHeight;
    std::vector<Label> labels;
    std::vector<Line> lines;
    std::vector<Picture> pictures;
    // A group that starts on a fresh page (ignored when the page has no
    // body band yet, so no blank page appears).
    bool newPageBefore = false;
    // Moves to the next page together with the band that follows, so a
    // group header is never left alone at the foot of a page. On by default
    // for group headers.
    bool keepWithNext = false;
    // A group header printed again on top of every further page its group
    // runs onto (the group lasts until the next group header or the summary).
    bool repeatOnEachPage = false;

    Band() = default;
    Band(BandKind kind, double height) : kind(kind), height(height)
    {
        keepWithNext = kind == BandKind::GroupHeader;
    }

    Band& add(Label label) { labels.push_back(std::move(label)); return *this; }
    Band& add(Line line) { lines.push_back(line); return *this; }
    Band& add(Picture picture) { pictures.push_back(std::move(picture)); return *this; }

    // One cell of a listing row, aligned as its column.
    Band& text(const Column& column, const QString& text, TextStyle style = {}, double y = CellTop);
    // A number through a display mask ("#,##0.00", "#,##0.0", "#0" …).
    Band& number(const Column& column, double value, QStringView mask, TextStyle style = {}, double y = CellTop);
    Band& number(const Column& column, db::Money value, QStringView mask, TextStyle style = {}, double y = CellTop);
};

struct Report {
    PageSetup page;
    QString title;                   // window title of the preview, PDF title
    Band pageHeader{BandKind::PageHeader, 0};
    std::optional<Band> pageFooter;  // at the foot of every page when set
    std::vector<Band> bands;         // group headers, details, group footers, summary

    Band& add(Band band) { bands.push_back(std::move(band)); return bands.back(); }
};

} // namespace report
