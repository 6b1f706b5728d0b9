/*
 * Turns a Listing description into a printed report. readRows builds a filtered, ordered SELECT
 * from the layout's column names and reads every row into ListingRow values. runListing then lays
 * the columns across the page and adds one detail band per row that the cells function keeps, with
 * a group header band wherever the group key changes. layColumns places columns from their
 * character widths. The leading-column helpers supply the date, time, vehicle, line and crew cells
 * that the movement listings share.
 */
#include "reports/listing.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "session/session.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports {

std::vector<report::Column> layColumns(const report::PageSetup& page, const std::vector<ColumnLayout>& layouts)
{
    double used = 0;
    for (const ColumnLayout& c : layouts)
        used += c.characters * 2.0;
    // A single column has no gap to share, so room is 0 and the clamp gives 2. The gap only
    // matters after a column that has another following it.
    const double room = layouts.size() > 1 ? (page.bodyWidth() - used) / double(layouts.size() - 1) : 0.0;
    // Rounding down to an even number keeps each gap a whole number of 2-wide characters. When the
    // widths already fill or overflow the body, the gap stays at 2.
    const double gap = std::clamp(2.0 * std::floor(room / 2.0), 2.0, 6.0);
    std::vector<report::Column> columns;
    double x = 0;
    for (const ColumnLayout& c : layouts) {
        columns.push_back({c.title, x, c.characters * 2.0, c.align});
        x += c.characters * 2.0 + gap;
    }
    return columns;
}

namespace {

// The company column always leads. Without an orderKey, rows sort by date, hour and vehicle. With
// one, its columns come next and date and hour break ties. A ListingGroup depends on this order
// keeping its rows together.
QStringList orderBy(const Listing& l)
{
    QStringList order{l.company};
    if (l.orderKey.isEmpty())
        order << l.date << l.hour << l.vehicle;
    else
        order << l.orderKey << l.date << l.hour;
    return order;
}

std::vector<ListingRow> readRows(const ReportContext& context, const Listing& l, const QDate& from, const QDate& to,
                                 const QStringList& lineIds)
{
    QueryFilter filter;
    // The company is always the session's and both period days are included. This means the WHERE
    // clause is never empty here.
    filter.equals(l.company, context.session.companyCode).period(l.date, from, to);
    // lines() adds nothing for an empty id list, so no selection means all lines.
    if (!l.line.isEmpty())
        filter.lines(l.line, lineIds);
    // An empty side of a range adds no bound. A Number bound that is not a whole number throws
    // RequestError before the query is prepared.
    for (const Listing::Range& r : l.ranges)
        filter.range(r.column, r.kind, r.typed.first, r.typed.last);
    for (const auto& [column, value] : l.equals)
        filter.equals(column, value);

    // Column and table names are pasted into the SQL text, while every value goes through the
    // filter's placeholders.
    const QString sql = u"SELECT "_s + l.select.join(u", "_s) + u" FROM "_s + l.from + filter.where()
                        + u" ORDER BY "_s + orderBy(l).join(u", "_s);
    db::Query q = context.db.prepare(sql);
    // The same filter that produced where() must bind, so that the placeholder names :f0, :f1 and
    // so on match the prepared text.
    filter.bind(q);
    q.exec();
    std::vector<ListingRow> rows;
    while (q.next()) {
        ListingRow row;
        for (const QString& column : l.select) {
            // The date column is stored only in row.day, so row[l.date] reads as empty. NULL
            // becomes an empty string and whole numbers become digits. Decimals are written with
            // four decimal places.
            if (column == l.date)
                row.day = q.date(column);
            else if (q.isNull(column))
                row.values.insert(column, QString());
            else if (l.numeric.contains(column))
                row.values.insert(column, QString::number(q.integer(column)));
            else if (l.decimal.contains(column))
                row.values.insert(column, q.money(column).toDecimalString(4));
            else
                row.values.insert(column, q.text(column));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

report::Report runListing(const ReportContext& context, const Listing& l, const QDate& from, const QDate& to,
                          const QStringList& lineIds)
{
    const std::vector<ListingRow> rows = readRows(context, l, from, to, lineIds);

    const std::vector<report::Column> columns = layColumns(l.page, l.columns);
    const auto pattern = context.session.displayPattern();
    report::Report r;
    r.page = l.page;
    r.title = l.title;
    r.pageHeader = report::standardPageHeader(
        r.page, context.session.companyName,
        u"%1 no Período de %2 a %3"_s.arg(l.title, pattern.format(from), pattern.format(to)), columns);
    // groupKey starts empty, so the first printed row always gets a header, even when its key is
    // an empty string.
    std::optional<QString> groupKey;
    for (const ListingRow& row : rows) {
        const std::optional<QStringList> cells = l.cells(row);
        // A row left out changes no group key, so a group header appears only above a row that is
        // printed.
        if (!cells)
            continue;
        if (l.group) {
            const QString key = l.group->key(row);
            if (key != groupKey) {
                groupKey = key;
                report::Band header(report::BandKind::GroupHeader, report::DetailHeight);
                header.add(report::Label{l.group->header(row), 0, report::CellTop, r.page.bodyWidth(),
                                         report::Align::Left, report::TextStyle{8, true}});
                r.add(std::move(header));
            }
        }
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        // The loop runs over the shorter of columns and cells. Extra cells are dropped, and
        // columns without a cell stay blank.
        for (std::size_t i = 0; i < columns.size() && i < std::size_t(cells->size()); ++i) {
            const QString& cell = cells->at(qsizetype(i));
            // A cell prints as a number only when its column has a mask and the cell parses.
            // Otherwise, for example an empty cell, it prints as text.
            const std::optional<db::Money> number =
                l.columns[i].mask.isEmpty() ? std::nullopt : db::Money::parse(cell);
            if (number)
                band.number(columns[i], *number, l.columns[i].mask);
            else
                band.text(columns[i], cell);
        }
        r.add(std::move(band));
    }
    // The summary comes after every detail band and group header.
    r.add(report::standardSummary(r.page));
    return r;
}

// ---- leading columns ------------------------------------------------------------

std::vector<ColumnLayout> leadingColumns()
{
    // Widths are in characters. The order matches the cells leadingCells returns.
    return {{u"DATA"_s, 10}, {u"HORA"_s, 8},       {u"VEICULO"_s, 10},
            {u"LINHA"_s, 5}, {u"MOTORISTA"_s, 10}, {u"COBRADOR"_s, 10}};
}

// With prefix "T_", this gives T_EMP, T_DAT, T_HOR and T_CAR.
void setCommonColumns(Listing& l, const QString& prefix)
{
    l.company = prefix + u"EMP"_s;
    l.date = prefix + u"DAT"_s;
    l.hour = prefix + u"HOR"_s;
    l.vehicle = prefix + u"CAR"_s;
}

namespace {

QString crewText(const QString& code)
{
    // The all-zero crew code means nobody, so it prints blank.
    return code == u"0000000000"_s ? QString() : code;
}

} // namespace

QStringList leadingCells(const ListingRow& r, const ReportContext& context, const QString& prefix,
                         const QString& lineText)
{
    const QString driver = r[prefix + u"MOT"_s];
    const QString conductor = r[prefix + u"COB"_s];
    // The conductor is blank when it equals the driver, including when both are blank or nobody.
    return {context.session.displayPattern().format(r.day),
            r[prefix + u"HOR"_s],
            r[prefix + u"CAR"_s],
            lineText,
            crewText(driver),
            conductor == driver ? QString() : crewText(conductor)};
}

QString lineCell(const ReportContext& context, const QString& lineCode)
{
    // An empty code skips the cache lookup. The label is trimmed of padding.
    return lineCode.isEmpty() ? QString() : lineLabel(context.lineCache, lineCode).trimmed();
}

} // namespace reports
