/*
 * Builds the voucher card statement for one day: card uses whose application has A_VT = 'S' are
 * read in key order, split into runs of equal values, and priced against each line's fare from
 * LINHAS. build groups the uses either per detail (crew, line, application and charged value) or
 * per crew. It computes what should be received and the difference, and accumulates a table keyed
 * by charged value that prints as "TOTAIS POR TARIFA" after the body. Vehicle totals reset
 * whenever the vehicle changes, but print as a footer only in detailed mode.
 */
#include "reports/tqr_demonstra_vt.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/line_cache.h"
#include "session/session.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString Title = u"Demonstrativo de Vale Transporte"_s;
constexpr report::TextStyle Bold{8, true};
constexpr QStringView MoneyMask = u"#,##0.00";

struct Columns {
    report::Column vehicle{u"VEÍCULO"_s, 0, 16};
    report::Column line{u"LINHA"_s, 17, 12};
    report::Column driver{u"MOTORISTA"_s, 30, 16};
    report::Column conductor{u"COBRADOR"_s, 47, 16};
    report::Column application{u"APLICAÇÃO"_s, 64, 38};
    report::Column fare{u"TARIFA"_s, 103, 14, report::Align::Right};
    report::Column uses{u"PASSAG"_s, 118, 13, report::Align::Right};
    report::Column charged{u"NOMINAL"_s, 132, 18, report::Align::Right};
    report::Column receivable{u"A RECEBER"_s, 151, 19, report::Align::Right};
    report::Column difference{u"DIFERENÇA"_s, 171, 19, report::Align::Right};

    std::vector<report::Column> groups() const
    {
        // Group titles span column ranges. IDENTIFICAÇÃO runs from x 0 to 102 (application at 64
        // plus width 38). APURADO starts at the fare column at 103, with width 47, and ends where
        // NOMINAL ends at 150. A RECEBER and DIFERENÇA carry no group title.
        return {{u"IDENTIFICAÇÃO"_s, vehicle.x, application.x + application.width - vehicle.x, report::Align::Center},
                {u"APURADO"_s, fare.x, charged.x + charged.width - fare.x, report::Align::Center}};
    }
    std::vector<report::Column> all() const
    {
        return {vehicle, line, driver, conductor, application, fare, uses, charged, receivable, difference};
    }
};

// One card use as read; rows come back ordered so equal keys are adjacent.
struct Use {
    // driver and conductor hold the raw column value, padding included, because crewText cuts them
    // by character position.
    QString vehicle, driver, conductor, line, description;
    qint64 application = 0;
    db::Money charged;
};

// A run of equal uses: the count and the exact sum of what was charged.
struct Group {
    // The first use of the run; every other use in the run compares equal to it under the
    // predicate that built the groups.
    Use key;
    qint64 uses = 0;
    db::Money sum;
};

struct ValueRow {
    // The charged value formatted as text, so the per-value table groups by the printed string.
    QString key;
    qint64 uses = 0;
    db::Money charged, receivable, difference;
};

// The statement's fare list: LINHAS in table order, first match wins.
class Fares {
public:
    // Reads all of LINHAS once, in table order. of() scans the entries linearly, so a duplicated
    // code resolves to its first entry.
    explicit Fares(db::Database& database)
    {
        auto q = database.prepare(u"SELECT L_CODM, L_TARIFA FROM LINHAS"_s);
        q.exec();
        while (q.next())
            m_entries.push_back({q.integer(u"L_CODM"_s), q.money(u"L_TARIFA"_s)});
    }
    // A blank code is line 0; a code that is not a number ends the run.
    db::Money of(const QString& code) const
    {
        const QString trimmed = code.trimmed();
        qint64 number = 0;
        if (!trimmed.isEmpty()) {
            bool ok = false;
            number = trimmed.toLongLong(&ok);
            if (!ok)
                throw RequestError(u"\"%1\" não é um número de linha válido."_s.arg(trimmed));
        }
        for (const auto& [line, fare] : m_entries)
            if (line == number)
                return fare;
        return {};
    }

private:
    std::vector<std::pair<qint64, db::Money>> m_entries;
};

bool sameCrew(const Use& a, const Use& b)
{
    return a.vehicle == b.vehicle && a.driver == b.driver && a.conductor == b.conductor;
}

bool sameDetail(const Use& a, const Use& b)
{
    return sameCrew(a, b) && a.line == b.line && a.application == b.application && a.charged == b.charged;
}

std::vector<Group> grouped(const std::vector<Use>& uses, bool (*same)(const Use&, const Use&))
{
    std::vector<Group> groups;
    for (const Use& u : uses) {
        // Only adjacent uses merge, so the input must be sorted on every field the predicate
        // compares. Uses A, A, B, A yield three groups, with counts 2, 1 and 1.
        if (groups.empty() || !same(groups.back().key, u))
            groups.push_back({u, 0, {}});
        ++groups.back().uses;
        groups.back().sum += u.charged;
    }
    return groups;
}

ValueRow& valueRow(std::vector<ValueRow>& table, const QString& key)
{
    // The linear search keeps rows in the order their keys first appear. The returned reference
    // points into the vector, and a later push_back may move it, so each caller finishes with it
    // before the next lookup.
    for (ValueRow& r : table)
        if (r.key == key)
            return r;
    table.push_back({key, 0, {}, {}, {}});
    return table.back();
}

QString crewText(const QString& raw)
{
    // Takes characters 5 to 10 of the raw value; a shorter value gives fewer characters or none.
    return raw.mid(4, 6);
}

} // namespace

Tqr_demonstra_vt::Criteria Tqr_demonstra_vt::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    c.day = values.requiredDate(u"dat1"_s, session);
    c.dayTyped = values.text(u"dat1"_s);
    c.firstVehicle = values.text(u"car1"_s);
    c.lastVehicle = values.text(u"car2"_s);
    c.detailed = values.checked(u"detalhar"_s, false);
    // Movement date is chosen only when per1 is checked and per2 is not. With both checked, or
    // neither, the report filters on PU_LOG.
    c.byMovementDate = values.checked(u"per1"_s, false) && !values.checked(u"per2"_s, false);
    return c;
}

report::Report Tqr_demonstra_vt::build(const Criteria& c) const
{
    const session::Session& session = m_context.session;
    db::Database& db = m_context.db;
    const Columns col;

    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = Title;
    r.pageHeader = report::standardPageHeader(r.page, session.companyName, Title + u" - "_s + c.dayTyped, col.groups());
    report::addColumnTitles(r.pageHeader, r.page, col.all());

    // The column name is placed into the SQL text, but only ever from these two literals.
    const QString dateColumn = c.byMovementDate ? u"PU_DAT"_s : u"PU_LOG"_s;
    QString sql = u"SELECT PU_VEI, PU_MOT, PU_COB, PU_LIN, PU_APL, A_DESC, PU_VLR FROM PROUTILI, APLICACOES "
                  u"WHERE A_COD = PU_APL AND A_VT = :vt AND PU_EMP = :emp AND %1 = :day"_s.arg(dateColumn);
    // Each optional bound added here has a matching bind below under the same condition, and the
    // two must stay in step.
    if (!c.firstVehicle.isEmpty())
        sql += u" AND PU_VEI >= :car1"_s;
    if (!c.lastVehicle.isEmpty())
        sql += u" AND PU_VEI <= :car2"_s;
    // This order is the full key of sameDetail with the crew fields first, which grouped relies on
    // for both groupings and for the vehicle break.
    sql += u" ORDER BY PU_VEI, PU_MOT, PU_COB, PU_LIN, PU_APL, A_DESC, PU_VLR"_s;

    std::vector<Use> uses;
    std::optional<Fares> fares;
    {
        // The uses and the fare list are read inside one read transaction. Fares is held in an
        // optional so it can be built inside this scope and used after it.
        db::Transaction t(db, db::Database::Intent::Read);
        auto q = db.prepare(sql);
        q.bind(u":vt"_s, u"S"_s).bind(u":emp"_s, session.companyCode).bind(u":day"_s, c.day);
        if (!c.firstVehicle.isEmpty())
            q.bind(u":car1"_s, c.firstVehicle);
        if (!c.lastVehicle.isEmpty())
            q.bind(u":car2"_s, c.lastVehicle);
        q.exec();
        while (q.next())
            uses.push_back({q.text(u"PU_VEI"_s), q.raw(u"PU_MOT"_s), q.raw(u"PU_COB"_s), q.text(u"PU_LIN"_s),
                            q.text(u"A_DESC"_s), q.integer(u"PU_APL"_s), q.money(u"PU_VLR"_s)});
        fares.emplace(db);
        t.commit();
    }

    std::vector<ValueRow> table;
    qint64 vehicleUses = 0;
    db::Money vehicleCharged, vehicleReceivable;
    // Detail groups are always built, because crew rows walk them to price each line and value
    // separately.
    const std::vector<Group> details = grouped(uses, sameDetail);
    const std::vector<Group> rows = c.detailed ? details : grouped(uses, sameCrew);
    // Both groupings come from the same sorted list, so each crew group's detail groups sit next
    // to each other and in order. A single index advancing across rows therefore visits each one
    // exactly once.
    size_t nextDetail = 0;   // summary rows walk their detail groups in step

    for (size_t i = 0; i < rows.size(); ++i) {
        const Group& g = rows[i];
        db::Money receivable, difference;
        if (c.detailed) {
            const db::Money fare = fares->of(g.key.line);
            // Detailed rows receive the higher of fare and charged value per use. Fare 4.50,
            // charged 4.00, 10 uses summing 40.00 gives receivable 45.00 and difference 5.00. Fare
            // 4.00, charged 4.50, 10 uses gives 45.00 and difference 0, since every use in a run
            // has the same charged value.
            receivable = fare > g.key.charged ? fare * g.uses : g.key.charged * g.uses;
            difference = receivable - g.sum;
            ValueRow& v = valueRow(table, g.key.charged.format(u"#0.00"));
            v.uses += g.uses;
            v.charged += g.sum;
            v.receivable += receivable;
            // The per-value difference is recomputed from the running totals rather than added up
            // row by row.
            v.difference = v.receivable - v.charged;
        } else {
            while (nextDetail < details.size() && sameCrew(details[nextDetail].key, g.key)) {
                const Group& d = details[nextDetail++];
                const db::Money fare = fares->of(d.key.line);
                // In crew mode a detail contributes its actual sum unless the fare is higher, so
                // its difference is zero or positive. Fare 4.50, charged 4.00, 10 uses summing
                // 40.00 adds 45.00 received and 5.00 difference.
                db::Money rec = d.sum, diff;
                if (fare > d.key.charged) {
                    rec = fare * d.uses;
                    diff = rec - d.sum;
                }
                // The two modes build the table key with different masks, "#0.00" above and
                // "#,##0.00" here.
                ValueRow& v = valueRow(table, d.key.charged.format(u"#,##0.00"));
                v.uses += d.uses;
                v.charged += d.sum;
                v.receivable += rec;
                v.difference += diff;
                receivable += rec;
                difference += diff;
            }
        }
        vehicleUses += g.uses;
        vehicleCharged += g.sum;
        // Vehicle totals accumulate in both modes but are printed only by the detailed footer.
        vehicleReceivable += receivable;

        report::Band band(report::BandKind::Detail, report::DetailHeight);
        band.text(col.vehicle, g.key.vehicle);
        if (c.detailed) {
            QString lineText = g.key.line;
            // A numeric line code known to the line cache prints as its label; anything else
            // prints as stored.
            if (!lineText.trimmed().isEmpty()) {
                bool ok = false;
                const int number = lineText.trimmed().toInt(&ok);
                if (ok && m_context.lineCache.lineOf(number))
                    lineText = m_context.lineCache.label(number);
            }
            // In detailed rows TARIFA shows the run's charged value, not the fare from LINHAS.
            band.text(col.line, lineText)
                .text(col.application, QString::number(g.key.application) + u"  "_s + g.key.description)
                .number(col.fare, g.key.charged, MoneyMask);
        }
        const QString driver = crewText(g.key.driver);
        const QString conductor = crewText(g.key.conductor);
        band.text(col.driver, driver);
        // When driver and conductor cut to the same text, the conductor column stays blank.
        if (conductor != driver)
            band.text(col.conductor, conductor);
        band.text(col.uses, QString::number(g.uses))
            .number(col.charged, g.sum, MoneyMask)
            .number(col.receivable, receivable, MoneyMask);
        // Only positive differences print; zero leaves the cell blank.
        if (difference > db::Money())
            band.number(col.difference, difference, MoneyMask);
        r.add(std::move(band));

        // Rows are ordered by vehicle first, so a vehicle's rows are consecutive and the next
        // row's vehicle decides the break. The last row always closes its vehicle.
        const bool lastOfVehicle = i + 1 == rows.size() || rows[i + 1].key.vehicle != g.key.vehicle;
        if (lastOfVehicle) {
            if (c.detailed) {
                report::Band footer(report::BandKind::GroupFooter, report::DetailHeight + 1);
                footer.add(report::Line::horizontal(col.uses.x, 0.3, r.page.bodyWidth() - col.uses.x, 0.2));
                // The footer's difference is the vehicle's receivable minus its charged total.
                footer.text(col.application, u"TOTAL"_s, Bold, 1)
                    .text(col.uses, QString::number(vehicleUses), Bold, 1)
                    .number(col.charged, vehicleCharged, MoneyMask, Bold, 1)
                    .number(col.receivable, vehicleReceivable, MoneyMask, Bold, 1)
                    .number(col.difference, vehicleReceivable - vehicleCharged, MoneyMask, Bold, 1);
                r.add(std::move(footer));
            }
            // Reset in both modes so the next vehicle starts from zero.
            vehicleUses = 0;
            vehicleCharged = vehicleReceivable = db::Money();
        }
    }

    // "TOTAIS POR TARIFA": the per-value table, an empty line, the totals.
    const report::Column key{{}, col.fare.x, col.fare.width, report::Align::Right};
    // A rule and the heading open the per-value table, which shares the uses and money columns of
    // the body.
    report::Band heading(report::BandKind::Summary, report::DetailHeight + 2);
    heading.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
    heading.text(col.application, u"TOTAIS POR TARIFA"_s, Bold, 1.5);
    r.add(std::move(heading));
    qint64 totalUses = 0;
    db::Money totalCharged, totalReceivable;
    // Rows print in first-appearance order and also feed the grand totals.
    for (const ValueRow& v : table) {
        report::Band band(report::BandKind::Summary, report::DetailHeight);
        band.text(key, v.key)
            .text(col.uses, QString::number(v.uses))
            .number(col.charged, v.charged, MoneyMask)
            .number(col.receivable, v.receivable, MoneyMask)
            .number(col.difference, v.difference, MoneyMask);
        r.add(std::move(band));
        totalUses += v.uses;
        totalCharged += v.charged;
        totalReceivable += v.receivable;
    }
    // An empty summary band spaces the table from its totals.
    r.add(report::Band(report::BandKind::Summary, report::DetailHeight));
    report::Band total(report::BandKind::Summary, report::DetailHeight);
    // The total difference is grand receivable minus grand charged, not a sum of the printed
    // differences.
    total.text(key, u"TOTAL"_s, Bold)
        .text(col.uses, QString::number(totalUses), Bold)
        .number(col.charged, totalCharged, MoneyMask, Bold)
        .number(col.receivable, totalReceivable, MoneyMask, Bold)
        .number(col.difference, totalReceivable - totalCharged, MoneyMask, Bold);
    r.add(std::move(total));
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecDemonstraVt(const ReportContext& context, const RequestValues& values)
{
    // criteria may throw RequestError for a missing date before any query runs.
    return Tqr_demonstra_vt(context).build(Tqr_demonstra_vt::criteria(values, context.session));
}

} // namespace reports
