/*
 * Renders a Document's pages as plain monospaced text from the same placed bands as the drawn
 * output. For each band, labels are grouped into rows by height, pictures contribute their text
 * lines, and horizontal rules become dashes. All positions are converted from millimetres to text
 * columns. The rows are then ordered top to bottom and each is composed into one line.
 * documentText joins the pages with a form feed.
 */
#include "platform/report/text_output.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Labels whose tops lie less than this below a row's first label join that row. The standard
// header's labels at 0 and 0.6 share one line, and those at 5 and 5.2 share the next.
constexpr double SameLine = 1.5;   // mm between label tops that still share a line

int column(double mm)
{
    // Rounds to the nearest text column, so every millimetre position maps onto a whole character.
    return int(std::lround(mm / MmPerTextColumn));
}

struct Piece {
    int start = 0;
    QString text;
};

// One text line: the pieces are set left to right; a piece that would run
// into the previous one is pushed right, one blank after it.
QString compose(std::vector<Piece> pieces)
{
    // The sort is stable, so pieces at the same column keep their label order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    QString line;
    for (const Piece& piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        // A negative start, from right-aligned text wider than its column, is clamped to the
        // line's beginning.
        int start = std::max(piece.start, 0);
        // A piece that starts inside, or right after, the text so far moves to one blank past it:
        // "abc" then "de" at column 2 gives "abc de".
        if (!line.isEmpty() && start <= line.size())
            start = int(line.size()) + 1;
        line += QString(start - line.size(), u' ');
        line += piece.text;
    }
    // Removes trailing blanks, including any that a piece's own text ends with.
    while (!line.isEmpty() && line.back() == u' ')
        line.chop(1);
    return line;
}

Piece place(const Label& label, QString text)
{
    const int length = int(text.size());
    int start = 0;
    switch (label.align) {
    case Align::Left:
        start = column(label.x);
        break;
    case Align::Right:
        // Right alignment ends the text at the column of x + width, counting back by its length.
        start = column(label.x + label.width) - length;
        break;
    case Align::Center:
        // Centring puts the text's middle on the box's middle column.
        start = int(std::lround((label.x + label.width / 2) / MmPerTextColumn - length / 2.0));
        break;
    }
    return {start, std::move(text)};
}

struct Row {
    double y = 0;
    bool rule = false;
    std::vector<Piece> pieces;
};

} // namespace

QString pageText(const Document& document, int pageIndex)
{
    QString out;
    for (const PlacedBand& placed : document.page(pageIndex).bands) {
        const Band& band = *placed.band;

        std::vector<const Label*> labels;
        for (const Label& label : band.labels)
            labels.push_back(&label);
        std::stable_sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) { return a->y < b->y; });

        std::vector<Row> rows;
        for (const Label* label : labels) {
            // A row is compared with its first label's y, not the latest one, so a row never
            // drifts downward.
            if (rows.empty() || label->y - rows.back().y >= SameLine)
                rows.push_back({label->y, false, {}});
            QString text = document.text(*label, pageIndex);
            // A marked cell shows its mark as a trailing asterisk.
            if (label->marked())
                text += u'*';
            rows.back().pieces.push_back(place(*label, std::move(text)));
        }
        for (const Picture& picture : band.pictures) {
            double y = picture.y;
            for (const QString& line : picture.text.split(u'\n')) {
                rows.push_back({y, false, {{column(picture.x), line}}});
                // Each further line of a picture's text goes one SameLine lower, so it sorts as a
                // row of its own.
                y += SameLine;
            }
        }
        for (const Line& line : band.lines) {
            // Only horizontal rules appear in the text; any other line is left out.
            if (line.y1 != line.y2)
                continue;
            const int from = column(std::min(line.x1, line.x2));
            const int to = column(std::max(line.x1, line.x2));
            // A rule from column 2 to column 10 becomes eight dashes starting at column 2.
            rows.push_back({line.y1, true, {{from, QString(to - from, u'-')}}});
        }
        // A rule drawn at the height of a text row goes above it.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.y != b.y ? a.y < b.y : a.rule > b.rule;
        });

        for (Row& row : rows) {
            const QString line = compose(std::move(row.pieces));
            // A row that composes to nothing, such as a label with empty text, adds no blank line.
            if (!line.isEmpty())
                out += line + u'\n';
        }
    }
    return out;
}

QString documentText(const Document& document)
{
    QString out;
    for (int i = 0; i < document.pageCount(); ++i) {
        // Pages are separated by a form feed on a line of its own, and no separator follows the
        // last page.
        if (i > 0)
            out += QStringLiteral("\f\n");
        out += pageText(document, i);
    }
    return out;
}

} // namespace report
