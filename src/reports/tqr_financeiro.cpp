/*
 * Builds the financial summary by application. The request or the configuration fills nine
 * application slots, and the non-empty slots become side-by-side columns. FinancialSummary prints
 * one row per day with trips (quantities and, unless only quantities are asked, values) or one row
 * per vehicle (quantities only). keys() picks the rows from the trip table, while dayCells() and
 * vehicleCells() read the revenue table for the same company and vehicle range. Each row's cells
 * add into per-column totals, printed in the summary band with a TOTAL column on the right. The
 * Layout is sized once from the number of used applications, so cell vectors, column vectors and
 * Criteria::applications all share one index.
 */
#include "reports/tqr_financeiro.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/query_filter.h"
#include "reports/trip_common.h"
#include "session/date_pattern.h"
#include "session/session.h"

#include <QHash>
#include <QMap>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Number of request controls and configuration keys that applicationSlots reads, aplicacao1 to
// aplicacao9.
constexpr int Slots = 9;
// Application code whose day cell dayCells reduces by the CONTROLE totals, under the conditions
// given there.
constexpr qint64 CashApplication = 100;
constexpr report::TextStyle Small{7};
constexpr report::TextStyle SmallBold{7, true};
// Slot geometry: the first slot starts right after the date or vehicle column (width SlotX - 2),
// and each later slot sits SlotWidth further right.
constexpr double SlotX = 34;
constexpr double SlotWidth = 24;

const QString NoApplication = u"Selecione pelo menos uma Aplicação"_s;
const QString AlreadyChosen = u"Aplicação já selecionada !"_s;

struct Criteria {
    QDate from, to;
    QString firstVehicle, lastVehicle;
    QStringList lineIds;
    QList<qint64> applications;   // the used slotColumns, in slot order
    // Set from the passageiros checkbox, default true. When set, or in vehicle mode, each band has
    // one text row instead of a quantity row and a value row.
    bool quantitiesOnly = true;
    // Values free passes at the fare of the paying row read before them; see dayCells.
    bool valueGratuities = false;
    bool importDate = false;      // "Data de Comunicação"
    bool byVehicle = false;
};

// One printed cell. print() leaves a quantity below 1 blank, and also a value that is not above
// zero.
struct Cell {
    qint64 quantity = 0;
    db::Money value;
};

// Where each used slot prints, and the TOTAL column after them.
struct Layout {
    std::vector<report::Column> slotColumns;
    report::Column first{{}, 0, SlotX - 2};
    report::Column total{u"TOTAL"_s, 0, SlotWidth + 4, report::Align::Right};

    // Example with three used slots: the slots sit at x = 34, 58 and 82, each 22 wide, and TOTAL
    // sits at 34 + 3 × 24 = 106, 28 wide.
    explicit Layout(std::size_t used)
    {
        for (std::size_t i = 0; i < used; ++i)
            slotColumns.push_back({{}, SlotX + double(i) * SlotWidth, SlotWidth - 2, report::Align::Right});
        total.x = SlotX + double(used) * SlotWidth;
    }
};

QString dayName(const QDate& day)
{
    static const char16_t* names[] = {u"(seg)", u"(ter)", u"(qua)", u"(qui)", u"(sex)", u"(sab)", u"(dom)"};
    // QDate::dayOfWeek runs from 1 (Monday) to 7 (Sunday), hence the - 1 when indexing the table.
    return QString::fromUtf16(names[day.dayOfWeek() - 1]);
}

// Prints quantity and, below it unless only quantities are asked, value.
void print(report::Band& band, const report::Column& c, const Cell& cell, bool quantitiesOnly, report::TextStyle style)
{
    band.text(c, cell.quantity >= 1 ? QString::number(cell.quantity) : QString(), style);
    if (!quantitiesOnly)
        band.text(c, cell.value.units() > 0 ? cell.value.format(u"#,##0.00") : QString(), style,
                  report::CellTop + report::DetailHeight - 0.6);
}

// Matches print(): one DetailHeight for quantities only, otherwise room for the value row placed
// DetailHeight - 0.6 below the quantity.
double bandHeight(bool quantitiesOnly)
{
    return quantitiesOnly ? report::DetailHeight : 2 * report::DetailHeight - 0.6;
}

// Quantity and value of one application's revenue row.
struct RevenueRow {
    qint64 application = 0;
    qint64 quantity = 0;
    db::Money value;
};

// Fare per unit, derived from a row's value and quantity through scaled(1, quantity, 4). Each
// caller first checks for a positive quantity and a positive value.
db::Money unitPrice(const RevenueRow& row)
{
    return row.value.scaled(1, row.quantity, 4);
}

// Built per request by trecFinanceiro. The constructor picks PR_LOG/PV_LOG or PR_DAT/PV_DAT once,
// so every query of the report filters on the same kind of date.
class FinancialSummary {
public:
    FinancialSummary(const ReportContext& context, Criteria criteria)
        : m_context(context), m_c(std::move(criteria)), m_layout(m_c.applications.size())
    {
        m_dateColumn = m_c.importDate ? u"PR_LOG"_s : u"PR_DAT"_s;
        m_tripDateColumn = m_c.importDate ? u"PV_LOG"_s : u"PV_DAT"_s;
    }

    report::Report build()
    {
        const session::Session& session = m_context.session;
        report::Report r;
        r.page = report::PageSetup::landscape();
        r.title = u"Resumo Financeiro por Aplicação"_s;
        const QString period = m_context.session.displayPattern().format(m_c.from) + u" a "_s
                               + m_context.session.displayPattern().format(m_c.to);
        const QString reference = m_c.importDate ? u"  (Por Data de Comunicação)"_s : u"  (Por Data de Movimento)"_s;
        const QString title = (m_c.byVehicle ? u"Resumo Financeiro por Veículo no Período de: "_s
                                             : u"Resumo Financeiro no Período de: "_s)
                              + period + reference;
        r.pageHeader = report::standardPageHeader(r.page, session.companyName, title);
        addApplicationTitles(r);

        // Column totals, indexed like slotColumns. Each row's cells add into them, and also into a
        // rowTotal for the row's TOTAL cell.
        std::vector<Cell> totals(m_layout.slotColumns.size());
        for (const QString& key : keys()) {
            // keys() returns day keys as ISO text, and they are parsed again here; vehicle keys
            // are used exactly as read.
            const std::vector<Cell> cells = m_c.byVehicle ? vehicleCells(key) : dayCells(QDate::fromString(key, Qt::ISODate));
            report::Band band(report::BandKind::Detail, bandHeight(m_c.quantitiesOnly || m_c.byVehicle));
            // Vehicle keys are trimmed only for printing; vehicleCells looks up the untrimmed key.
            band.text(m_layout.first, m_c.byVehicle ? key.trimmed()
                                                    : m_context.session.displayPattern().format(QDate::fromString(key, Qt::ISODate))
                                                          + u' ' + dayName(QDate::fromString(key, Qt::ISODate)),
                      Small);
            Cell rowTotal;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                print(band, m_layout.slotColumns[i], cells[i], m_c.quantitiesOnly || m_c.byVehicle, Small);
                rowTotal.quantity += cells[i].quantity;
                rowTotal.value = rowTotal.value + cells[i].value;
                totals[i].quantity += cells[i].quantity;
                totals[i].value = totals[i].value + cells[i].value;
            }
            print(band, m_layout.total, rowTotal, m_c.quantitiesOnly || m_c.byVehicle, SmallBold);
            r.add(std::move(band));
        }

        const bool single = m_c.quantitiesOnly || m_c.byVehicle;
        // Room for the totals row under the rule at 0.5, plus the standard closing block placed at
        // bandHeight + 1 with 6 more units for it.
        report::Band summary(report::BandKind::Summary, bandHeight(single) + 1 + 6);
        summary.add(report::Line::horizontal(0, 0.5, r.page.bodyWidth(), 0.2));
        Cell grand;
        for (std::size_t i = 0; i < totals.size(); ++i) {
            print(summary, m_layout.slotColumns[i], totals[i], single, SmallBold);
            grand.quantity += totals[i].quantity;
            grand.value = grand.value + totals[i].value;
        }
        print(summary, m_layout.total, grand, single, SmallBold);
        // The standard summary is built as a separate band, and its labels and lines are copied
        // into this one, so the totals and the closing print together.
        const report::Band closing = report::standardSummary(r.page, bandHeight(single) + 1);
        for (const report::Label& l : closing.labels)
            summary.add(l);
        for (const report::Line& l : closing.lines)
            summary.add(l);
        r.add(std::move(summary));
        return r;
    }

private:
    // Reads every application description once, then writes two title rows: the code over each
    // slot, then the first 12 characters of its description. A code missing from APLICACOES gets
    // an empty description.
    void addApplicationTitles(report::Report& r)
    {
        QHash<qint64, QString> names;
        auto q = m_context.db.prepare(u"SELECT A_COD, A_DESC FROM APLICACOES"_s);
        q.exec();
        while (q.next())
            names.insert(q.integer(u"A_COD"_s), q.text(u"A_DESC"_s));
        // The first column is titled VEÍCULO or DATA; TOTAL appears only on the code row.
        std::vector<report::Column> codes{{m_c.byVehicle ? u"VEÍCULO"_s : u"DATA"_s, 0, SlotX - 2}};
        std::vector<report::Column> descriptions;
        for (std::size_t i = 0; i < m_layout.slotColumns.size(); ++i) {
            report::Column c = m_layout.slotColumns[i];
            const qint64 code = m_c.applications[qsizetype(i)];
            c.title = QString::number(code);
            codes.push_back(c);
            c.title = names.value(code).left(12);
            descriptions.push_back(c);
        }
        codes.push_back(m_layout.total);
        report::addColumnTitles(r.pageHeader, r.page, codes);
        r.pageHeader.lines.pop_back();   // one ruled block for both title rows
        r.pageHeader.height -= 0.6;
        report::addColumnTitles(r.pageHeader, r.page, descriptions);
    }

    // The days (ISO texts) or vehicles with trips in the period.
    QStringList keys()
    {
        // Day mode groups on the trip date column (PV_LOG or PV_DAT, per importDate) and vehicle
        // mode on PV_CAR, both ascending within the company.
        const QString column = m_c.byVehicle ? u"PV_CAR"_s : m_tripDateColumn;
        QueryFilter f;
        // Unlike the revenue queries, this one also filters by the requested lines, so only days
        // or vehicles with trips on those lines get a row.
        f.equals(u"PV_EMP"_s, m_context.session.companyCode)
            .period(m_tripDateColumn, m_c.from, m_c.to)
            .lines(u"PV_LIN"_s, m_c.lineIds)
            .range(u"PV_CAR"_s, RangeKind::Vehicle, m_c.firstVehicle, m_c.lastVehicle);
        auto q = m_context.db.prepare(u"SELECT "_s + column + u" AS CHAVE FROM "_s + m_context.session.tripTable()
                                      + f.where() + u" GROUP BY PV_EMP, "_s + column + u" ORDER BY PV_EMP, "_s + column);
        f.bind(q);
        q.exec();
        QStringList keys;
        while (q.next())
            keys << (m_c.byVehicle ? q.text(u"CHAVE"_s) : q.date(u"CHAVE"_s).toString(Qt::ISODate));
        return keys;
    }

    // Every revenue query gets the same company and vehicle range. A single day uses equality on
    // the chosen date column; a longer span uses a period.
    QueryFilter revenueFilter(const QDate& from, const QDate& to) const
    {
        QueryFilter f;
        f.equals(u"PR_EMP"_s, m_context.session.companyCode);
        if (from == to)
            f.equals(m_dateColumn, from);
        else
            f.period(m_dateColumn, from, to);
        f.range(u"PR_CAR"_s, RangeKind::Vehicle, m_c.firstVehicle, m_c.lastVehicle);
        return f;
    }

    std::vector<Cell> dayCells(const QDate& day)
    {
        // Day totals per application, ordered by PR_APL. Rows for applications outside the chosen
        // slots still feed the running price below.
        std::vector<RevenueRow> grouped;
        {
            const QueryFilter f = revenueFilter(day, day);
            auto q = m_context.db.prepare(u"SELECT PR_APL, SUM(PR_QTD) AS QTD, SUM(PR_VLR) AS VLR FROM "_s
                                          + m_context.session.revenueTable() + f.where()
                                          + u" GROUP BY PR_APL ORDER BY PR_APL"_s);
            f.bind(q);
            q.exec();
            while (q.next())
                grouped.push_back({q.integer(u"PR_APL"_s), q.integer(u"QTD"_s), q.money(u"VLR"_s)});
        }

        std::vector<Cell> cells(m_layout.slotColumns.size());
        db::Money price;
        // Per-trip rows are read lazily, at most once per day, and only when a gratuity row needs
        // valuing.
        std::optional<std::vector<RevenueRow>> individual;
        // price carries from row to row. Each grouped row with a positive quantity and value sets
        // it before its own slot check, so a zero-value row later in PR_APL order picks up the
        // last paying fare.
        for (const RevenueRow& row : grouped) {
            if (row.quantity > 0 && row.value.units() > 0)
                price = unitPrice(row);
            const qsizetype slot = m_c.applications.indexOf(row.application);
            if (slot < 0)
                continue;
            Cell cell{row.quantity, row.value};
            // Example: 10 paying passes for 30.00 give a unit fare of 3.00, so 2 free passes after
            // them add 6.00. Each free row uses whichever paying row came before it in vehicle,
            // date, hour and application order.
            if (m_c.valueGratuities && price.units() > 0 && row.quantity > 0 && row.value.isZero()) {
                // Free passes valued at the fare of the paying row read just before them.
                if (!individual)
                    individual = dayRows(day);
                // The cell is rebuilt from the individual rows of this application, replacing the
                // grouped quantity and its zero value.
                cell = {};
                for (const RevenueRow& each : *individual) {
                    if (each.value.units() > 0 && each.quantity > 0)
                        price = unitPrice(each);
                    if (each.application == row.application) {
                        cell.quantity += each.quantity;
                        cell.value = cell.value + price.scaled(each.quantity, 1, 4);
                    }
                }
            }
            // Deducts the day's CONTROLE totals from the cash application. This happens only for a
            // company that passes the name test and only when no vehicle range is set, because the
            // CONTROLE query has no vehicle filter.
            if (row.application == CashApplication && norvaCompany(m_context.session.companyName)
                && m_c.firstVehicle.isEmpty() && m_c.lastVehicle.isEmpty()) {
                const Cell control = guideTotals(day);
                cell.quantity -= control.quantity;
                cell.value = cell.value - control.value;
            }
            // Slots with no revenue rows stay as zero cells and print blank.
            cells[std::size_t(slot)] = cell;
        }
        return cells;
    }

    std::vector<RevenueRow> dayRows(const QDate& day)
    {
        const QueryFilter f = revenueFilter(day, day);
        auto q = m_context.db.prepare(u"SELECT PR_APL, PR_QTD, PR_VLR FROM "_s + m_context.session.revenueTable()
                                      + f.where() + u" ORDER BY PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL"_s);
        f.bind(q);
        q.exec();
        std::vector<RevenueRow> rows;
        while (q.next())
            rows.push_back({q.integer(u"PR_APL"_s), q.integer(u"PR_QTD"_s), q.money(u"PR_VLR"_s)});
        return rows;
    }

    // Sums C_SEQ as the quantity and C_VAL as the value from CONTROLE for the day, under company
    // code "001". The cell stays at zero when no row comes back.
    Cell guideTotals(const QDate& day)
    {
        auto q = m_context.db.prepare(
            u"SELECT SUM(C_SEQ) AS QTD, SUM(C_VAL) AS VLR FROM CONTROLE WHERE C_EMP = :emp AND C_DAT = :dat"_s);
        q.bind(u":emp"_s, u"001"_s).bind(u":dat"_s, day).exec();
        Cell c;
        if (q.next())
            c = {q.integer(u"QTD"_s), q.money(u"VLR"_s)};
        return c;
    }

    // The period's quantities per vehicle and application, read at once.
    std::vector<Cell> vehicleCells(const QString& vehicle)
    {
        // The first call reads the whole period's quantities for every vehicle and application
        // into the cache; later calls only look them up.
        if (!m_vehicleQuantities) {
            m_vehicleQuantities.emplace();
            const QueryFilter f = revenueFilter(m_c.from, m_c.to);
            auto q = m_context.db.prepare(u"SELECT PR_CAR, PR_APL, SUM(PR_QTD) AS QTD FROM "_s
                                          + m_context.session.revenueTable() + f.where()
                                          + u" GROUP BY PR_CAR, PR_APL"_s);
            f.bind(q);
            q.exec();
            while (q.next())
                (*m_vehicleQuantities)[q.text(u"PR_CAR"_s)].insert(q.integer(u"PR_APL"_s), q.integer(u"QTD"_s));
        }
        std::vector<Cell> cells(m_layout.slotColumns.size());
        // A vehicle with no revenue rows yields an empty hash and all-zero cells. Values are never
        // filled here, which matches the quantity-only layout of vehicle mode.
        const QHash<qint64, qint64> quantities = m_vehicleQuantities->value(vehicle);
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
            const qsizetype slot = m_c.applications.indexOf(it.key());
            if (slot >= 0)
                cells[std::size_t(slot)].quantity = it.value();
        }
        return cells;
    }

    const ReportContext& m_context;
    Criteria m_c;
    Layout m_layout;
    QString m_dateColumn, m_tripDateColumn;
    std::optional<QHash<QString, QHash<qint64, qint64>>> m_vehicleQuantities;
};

} // namespace

// Example: "0012 Escolar" gives 12; "ab12" or "0" gives 0, which marks an empty slot.
qint64 configuredApplication(const QString& value)
{
    bool ok = false;
    const qint64 code = value.left(4).trimmed().toLongLong(&ok);
    return ok && code > 0 ? code : 0;
}

// Returns Slots entries, so position i - 1 holds slot i. A present control with empty text is an
// empty slot, and a negative or non-numeric one throws. Zeros may repeat, but any other code
// already seen throws AlreadyChosen.
QList<qint64> applicationSlots(const RequestValues& values, const session::Session& session)
{
    QList<qint64> chosen;
    for (int i = 1; i <= Slots; ++i) {
        const QString control = u"aplicacao%1"_s.arg(i);
        qint64 code = 0;
        if (values.has(control)) {
            const QString typed = values.text(control);
            bool ok = typed.isEmpty();
            if (!ok)
                code = typed.toLongLong(&ok);
            if (!ok || code < 0)
                throw RequestError(u"Aplicação inválida em %1: \"%2\"."_s.arg(control, typed));
        } else {
            code = configuredApplication(session.configValue(u"Resumo_Financeiro"_s, u"Aplicacao%1"_s.arg(i)));
        }
        if (code != 0 && chosen.contains(code))
            throw RequestError(AlreadyChosen);
        chosen << code;
    }
    return chosen;
}

report::Report trecFinanceiro(const ReportContext& context, const RequestValues& values)
{
    Criteria c;
    // Empty slots are dropped, so the columns close up: slots {5, 0, 7, 0, …} print 5 and 7 as the
    // first two columns.
    for (const qint64 code : applicationSlots(values, context.session))
        if (code != 0)
            c.applications << code;
    if (c.applications.isEmpty())
        throw RequestError(NoApplication);
    c.from = values.requiredDate(u"dat1"_s, context.session);
    c.to = values.requiredDate(u"dat2"_s, context.session);
    c.firstVehicle = values.text(u"car1"_s);
    c.lastVehicle = values.text(u"car2"_s);
    c.lineIds = values.lineIds;
    // Defaults: quantities only, gratuities not valued, movement date, and one row per day unless
    // ref2 or o2 is chosen.
    c.quantitiesOnly = values.checked(u"passageiros"_s, true);
    c.valueGratuities = values.checked(u"gratuidades"_s, false);
    c.importDate = values.choice({u"ref1"_s, u"ref2"_s}) == u"ref2"_s;
    c.byVehicle = values.choice({u"o1"_s, u"o2"_s}) == u"o2"_s;
    return FinancialSummary(context, std::move(c)).build();
}

} // namespace reports
