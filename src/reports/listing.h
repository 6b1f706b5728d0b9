#pragma once

#include "platform/report/report.h"
#include "reports/query_filter.h"
#include "reports/request.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The listing core: a listing report is a column table plus a query. The
// layout says which table to read, which columns, how the request's
// criteria filter and order it, and how a row becomes its cells; the core
// queries, lays the columns across the page and prints one detail row per
// row read, under the standard page header and over the standard summary.
namespace reports {

// Both sides of a range as typed on the request; an empty side is no bound.
struct TypedRange {
    QString first;
    QString last;
};

// One column of a listing as the layout describes it.
struct ColumnLayout {
    ColumnLayout(QString title, int characters, report::Align align = report::Align::Left, QString mask = {})
        : title(std::move(title)), characters(characters), align(align), mask(std::move(mask))
    {
    }

    QString title;
    int characters = 0;                        // its widest value
    report::Align align = report::Align::Left;
    // A display mask ("#,##0.00"): the cell holds a decimal number ("1234.5")
    // printed through it. Empty: the cell's text as it is.
    QString mask;
};

// Columns side by side across the page: each as wide as its widest value
// at 2 mm a character, the room left shared out between them (2 to 6 mm,
// whole characters), so the plain-text rendering lines up too.
std::vector<report::Column> layColumns(const report::PageSetup& page, const std::vector<ColumnLayout>& layouts);

// One row as read: every selected column's text (right-trimmed; whole
// numbers as digits; empty for NULL) and the row's day.
struct ListingRow {
    QHash<QString, QString> values;
    QDate day;
    QString operator[](const QString& column) const { return values.value(column); }
};

// Consecutive rows with the same key form a group; its header is printed
// above the group's first row. The listing's order must keep a group's rows
// together.
struct ListingGroup {
    std::function<QString(const ListingRow&)> key;
    std::function<QString(const ListingRow&)> header;
};

// What sets one listing apart; querying and printing are runListing's.
struct Listing {
    QString title;

    // ---- the row source
    QString from;               // the table and its joins
    QStringList select;
    QStringList numeric;        // selected columns holding whole numbers
    QStringList decimal;        // selected columns holding decimals, read as "1234.5"
    QString company, date, hour, vehicle;   // the columns every movement table has
    QString line;               // filtered in the query; empty when the row's line is derived
    struct Range {
        QString column;
        RangeKind kind;
        TypedRange typed;
    };
    std::vector<Range> ranges;
    std::vector<std::pair<QString, QString>> equals;
    QStringList orderKey;       // empty: by date, time and vehicle (after the company)

    // ---- the printing
    report::PageSetup page = report::PageSetup::landscape();
    std::vector<ColumnLayout> columns;
    std::optional<ListingGroup> group;
    // The row's cells in column order; nothing leaves the row out.
    std::function<std::optional<QStringList>(const ListingRow&)> cells;
};

// Reads the rows of the session's company in the period (and, when the
// listing filters lines in the query, of the chosen lines) and prints them.
// Every row is read before any is printed: a cells function may query
// meanwhile, and PostgreSQL keeps one result open at a time.
report::Report runListing(const ReportContext& context, const Listing& listing, const QDate& from, const QDate& to,
                          const QStringList& lineIds);

// ---- the leading columns the movement listings share ------------------------

// DATA, HORA, VEICULO, LINHA, MOTORISTA, COBRADOR.
std::vector<ColumnLayout> leadingColumns();

// The company, date, time and vehicle columns of a movement table whose
// columns start with `prefix` ("T_", "R_", "C_").
void setCommonColumns(Listing& listing, const QString& prefix);

// The leading cells of a row: date, time, vehicle, `lineText`, driver and,
// when someone else, conductor; "0000000000" is nobody.
QStringList leadingCells(const ListingRow& row, const ReportContext& context, const QString& prefix,
                         const QString& lineText);

// A line code as the listings show it: its label, or nothing.
QString lineCell(const ReportContext& context, const QString& lineCode);

} // namespace reports
