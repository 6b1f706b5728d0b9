/*
 * Builds the daily operating report per line, printing the end date's figures beside the whole
 * period's figures. lines() loads the lines of LINHAS, optionally of one group, and aggregates
 * realized trips from the session's trip table and planned trips from TRAVIAGEMPREV, each for the
 * end date and for the period. For one recognized company it also reduces passengers by the
 * CONTROLE cash totals. build prints a day band and an "Acumulado" band per line through
 * printCounters, then both totals in the summary. Lines with no trips in the period are omitted.
 */
#include "reports/tqr_diario_operacional.h"

#include "planning/schedule_file.h"
#include "platform/db/database.h"
#include "platform/db/number_format.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace reports {
namespace {

const QString Title = u"Relatório Diário Operacional"_s;
constexpr report::TextStyle Bold{7, true};
constexpr report::TextStyle Cell{7};

struct Columns {
    report::Column line{u"LINHA"_s, 0, 50};
    report::Column reference{{}, 50, 14};
    report::Column planned{u"PROG."_s, 64, 15, report::Align::Right};
    report::Column realized{u"REAL."_s, 80, 15, report::Align::Right};
    report::Column deviation{u"DESVIO %"_s, 96, 17, report::Align::Right};
    report::Column offer{u"OFERTA"_s, 115, 17, report::Align::Right};
    report::Column occupancy{u"OCUPAÇÃO %"_s, 133, 18, report::Align::Right};
    report::Column passengers{u"TOTAL"_s, 153, 18, report::Align::Right};
    report::Column gratuities{u"GRATUID."_s, 172, 17, report::Align::Right};
    report::Column paying{u"PAGANTES"_s, 190, 18, report::Align::Right};
    report::Column kilometres{u"KM"_s, 210, 20, report::Align::Right};
    report::Column perTrip{u"PASS/VIAGEM"_s, 232, 21, report::Align::Right};
    report::Column perKm{u"PASS/KM"_s, 255, 21, report::Align::Right};

    std::vector<report::Column> groups(bool payingOnly) const
    {
        auto over = [](const QString& title, const report::Column& a, const report::Column& b) {
            // Spans a group title from a's left edge to b's right edge. VIAGENS covers planned at
            // 64 through deviation, which ends at 113, giving width 49.
            return report::Column{title, a.x, b.x + b.width - a.x, report::Align::Center};
        };
        // The indices title names paying passengers when only those feed PASS/VIAGEM and PASS/KM.
        return {over(u"VIAGENS"_s, planned, deviation), over(u"OFERTA"_s, offer, occupancy),
                over(u"PASSAGEIROS"_s, passengers, paying), over(u"PERCURSO"_s, kilometres, kilometres),
                over(payingOnly ? u"ÍNDICES (Pagantes)"_s : u"ÍNDICES"_s, perTrip, perKm)};
    }
    std::vector<report::Column> all() const
    {
        return {line,       reference,  planned, realized,   deviation, offer,  occupancy,
                passengers, gratuities, paying,  kilometres, perTrip,   perKm};
    }
};

// A count below 1 prints blank.
QString count(qint64 value)
{
    // Zero and negative counts both print blank.
    return value < 1 ? QString() : db::formatDecimal(u"#,##0", value, 0);
}

// A ratio prints blank when an operand is below 1; otherwise its value,
// negative deviations included.
QString ratio(double numerator, double denominator, QStringView mask, double times = 1, double minus = 0)
{
    // Guarding both operands also keeps the division away from zero. Deviation passes times 100
    // and minus 100, so 90 realized of 100 planned gives 90 / 100 × 100 − 100 = −10.00. Occupancy
    // of 1200 passengers over an offer of 1600 gives 75.00.
    if (numerator < 1 || denominator < 1)
        return {};
    return db::formatDouble(mask, numerator / denominator * times - minus);
}

void printCounters(report::Band& band, const Columns& col, const Tqr_diario_operacional::Counters& c,
                   bool payingOnly, report::TextStyle style, double y = report::CellTop)
{
    // Kilometres below 1 print blank; otherwise they print with one decimal.
    const double km = c.kilometres.toDouble();
    // With payingOnly the per-trip and per-km indices use paying(); occupancy always uses every
    // passenger.
    const double carried = double(payingOnly ? c.paying() : c.passengers);
    band.text(col.planned, count(c.planned), style, y)
        .text(col.realized, count(c.realized), style, y)
        .text(col.deviation, ratio(double(c.realized), double(c.planned), u"#,##0.00", 100, 100), style, y)
        .text(col.offer, count(c.offer), style, y)
        .text(col.occupancy, ratio(double(c.passengers), double(c.offer), u"#,##0.00", 100), style, y)
        .text(col.passengers, count(c.passengers), style, y)
        .text(col.gratuities, count(c.gratuities), style, y)
        .text(col.paying, count(c.paying()), style, y)
        .text(col.kilometres, km < 1 ? QString() : c.kilometres.format(u"#,##0.0"), style, y)
        .text(col.perTrip, ratio(carried, double(c.realized), u"#,##0.0"), style, y)
        .text(col.perKm, ratio(carried, km, u"#,##0.0"), style, y);
}

struct Realized {
    qint64 trips = 0, passengers = 0, gratuities = 0;
    db::Money kilometres;
};

struct LineInfo {
    QString code, official, description, planningCode;
    qint64 offer = 0;
    db::Money kmOut, kmBack;
};

// The trips of the day or the period per PV_LIN, kilometres by direction.
QHash<QString, Realized> realizedTrips(db::Database& database, const QString& table, const QString& company,
                                       const QDate& from, const QDate& to, const QHash<QString, LineInfo>& lines)
{
    // Grouping by direction lets each group's trip count be priced with the length for that
    // direction.
    auto q = database.prepare(u"SELECT PV_LIN, PV_SENT, COUNT(*) AS N, SUM(PV_PASS) AS PAS, SUM(PV_GRAT) AS GRA "
                              u"FROM "_s + table
                              + u" WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2 GROUP BY PV_LIN, PV_SENT"_s);
    q.bind(u":emp"_s, company).bind(u":d1"_s, from).bind(u":d2"_s, to).exec();
    QHash<QString, Realized> result;
    while (q.next()) {
        const QString code = q.text(u"PV_LIN"_s).trimmed();
        // One entry per trimmed PV_LIN. A code with no LINHAS match still adds trips and
        // passengers, but no kilometres.
        Realized& r = result[code];
        const qint64 n = q.integer(u"N"_s);
        r.trips += n;
        r.passengers += q.integer(u"PAS"_s);
        r.gratuities += q.integer(u"GRA"_s);
        const auto it = lines.constFind(code);
        // "I" selects the outbound length L_KMI, and any other direction L_KMV. For example, 12
        // trips on an 18.5 km leg add 222.0 km.
        if (it != lines.constEnd())
            r.kilometres += (q.text(u"PV_SENT"_s) == u"I"_s ? it->kmOut : it->kmBack) * n;
    }
    return result;
}

QHash<QString, qint64> plannedTrips(db::Database& database, const QString& company, const QDate& from,
                                    const QDate& to)
{
    // Planned trips are VP_VII plus VP_VIV summed per VP_LIN. They are keyed by trimmed code and
    // later looked up by the line's L_WPLEX planning code, not by L_CODM.
    auto q = database.prepare(u"SELECT VP_LIN, SUM(VP_VII + VP_VIV) AS N FROM TRAVIAGEMPREV "
                              u"WHERE VP_EMP = :emp AND VP_DAT >= :d1 AND VP_DAT <= :d2 GROUP BY VP_LIN"_s);
    q.bind(u":emp"_s, company).bind(u":d1"_s, from).bind(u":d2"_s, to).exec();
    QHash<QString, qint64> result;
    while (q.next())
        result[q.text(u"VP_LIN"_s).trimmed()] += q.integer(u"N"_s);
    return result;
}

// The customer's cash totals per line (CONTROLE of company "001").
QHash<QString, qint64> cashTotals(db::Database& database, const QDate& from, const QDate& to)
{
    auto q = database.prepare(u"SELECT C_LIN, SUM(C_SEQ) AS N FROM CONTROLE "
                              u"WHERE C_EMP = :emp AND C_DAT >= :d1 AND C_DAT <= :d2 GROUP BY C_LIN"_s);
    // The company is fixed at "001", whatever the session's company.
    q.bind(u":emp"_s, u"001"_s).bind(u":d1"_s, from).bind(u":d2"_s, to).exec();
    QHash<QString, qint64> result;
    while (q.next())
        result[q.text(u"C_LIN"_s).trimmed()] += q.integer(u"N"_s);
    return result;
}

// The cash-total line of an official number: its first three characters,
// with three lines known there under other numbers.
QString cashLine(const QString& official)
{
    // Example: "423-A" maps to "001", "110" to "003" and "428" to "007", while "512X" gives "512".
    const QString key = official.left(3);
    if (key == u"423"_s)
        return u"001"_s;
    if (key == u"110"_s)
        return u"003"_s;
    if (key == u"428"_s)
        return u"007"_s;
    return key;
}

// Above 1000 passengers the listed quantity comes off, once per entry.
void adjust(qint64& passengers, QHash<QString, qint64>& listed, const QString& key)
{
    const auto it = listed.find(key);
    // Only counts above 1000 are reduced, and erasing the key makes each cash total apply to at
    // most one line. Take two lines that both map to "001": if the first has over 1000 passengers
    // it takes the deduction and the second keeps its count. If the first has 1000 or fewer, the
    // key stays for the second.
    if (it == listed.end() || passengers <= 1000)
        return;
    passengers -= it.value();
    listed.erase(it);
}

} // namespace

// Adds each stored field; used to build the day and period totals.
Tqr_diario_operacional::Counters& Tqr_diario_operacional::Counters::operator+=(const Counters& o)
{
    planned += o.planned;
    realized += o.realized;
    offer += o.offer;
    passengers += o.passengers;
    gratuities += o.gratuities;
    kilometres += o.kilometres;
    return *this;
}

Tqr_diario_operacional::Criteria Tqr_diario_operacional::criteria(const RequestValues& values,
                                                                  const session::Session& session)
{
    Criteria c;
    // dat0 is required. dat1 and dat2 are optional and default to periodStart of that day and to
    // the day itself.
    c.day = values.requiredDate(u"dat0"_s, session);
    c.from = values.date(u"dat1"_s, session);
    c.to = values.date(u"dat2"_s, session);
    if (!c.from.isValid())
        c.from = periodStart(c.day);
    if (!c.to.isValid())
        c.to = c.day;
    c.group = values.text(u"gr_grupo"_s).toUpper();
    // The group is upper-cased first, so "c" is accepted as "C". Anything longer than one letter
    // or outside A to F is rejected, and empty selects every line.
    if (!c.group.isEmpty() && (c.group.size() != 1 || c.group.at(0) < u'A' || c.group.at(0) > u'F'))
        throw RequestError(u"Grupo de Linha inválido: %1 (A a F, ou vazio para todas)."_s.arg(c.group));
    // payingOnly defaults to true when the box is absent.
    c.payingOnly = values.checked(u"pagantes"_s, true);
    return c;
}

QList<Tqr_diario_operacional::LineRow> Tqr_diario_operacional::lines(const Criteria& c) const
{
    db::Database& database = m_context.db;
    const session::Session& session = m_context.session;

    QList<LineInfo> lines;
    QHash<QString, LineInfo> byCode;
    {
        // Both statements order by L_DESC2 then L_CODM, which becomes the print order; the group
        // only adds the L_GRUPO filter.
        auto q = database.prepare(
            c.group.isEmpty()
                ? u"SELECT L_CODM, L_DESC1, L_DESC2, L_WPLEX, L_OFE, L_KMI, L_KMV FROM LINHAS ORDER BY L_DESC2, L_CODM"_s
                : u"SELECT L_CODM, L_DESC1, L_DESC2, L_WPLEX, L_OFE, L_KMI, L_KMV FROM LINHAS WHERE L_GRUPO = :grp "
                  u"ORDER BY L_DESC2, L_CODM"_s);
        if (!c.group.isEmpty())
            q.bind(u":grp"_s, c.group);
        q.exec();
        while (q.next()) {
            // L_CODM zero-filled to 5 is the key looked up in the trip aggregates. L_DESC2 serves
            // as the official number and L_DESC1 as the description.
            LineInfo l{session::text::zeroFill(QString::number(q.integer(u"L_CODM"_s)), 5), q.text(u"L_DESC2"_s).trimmed(),
                       q.text(u"L_DESC1"_s).trimmed(), q.text(u"L_WPLEX"_s).trimmed(), q.integer(u"L_OFE"_s),
                       q.money(u"L_KMI"_s), q.money(u"L_KMV"_s)};
            lines.append(l);
            byCode.insert(l.code, l);
        }
    }
    const QString table = session.tripTable();
    // The "day" figures cover c.to, the end of the period. c.day only supplies the defaults for
    // the bounds.
    const auto dayTrips = realizedTrips(database, table, session.companyCode, c.to, c.to, byCode);
    const auto periodTrips = realizedTrips(database, table, session.companyCode, c.from, c.to, byCode);
    // Plans are filtered by the integration company code, while trips use the session's company
    // code.
    const auto dayPlan = plannedTrips(database, session.integrationCompanyCode, c.to, c.to);
    const auto periodPlan = plannedTrips(database, session.integrationCompanyCode, c.from, c.to);
    const bool norva = planning::isNorvaCompany(session.companyName);
    QHash<QString, qint64> dayCash, periodCash;
    // Cash totals are read and applied only for the company that isNorvaCompany recognizes from
    // the session's company name.
    if (norva) {
        dayCash = cashTotals(database, c.to, c.to);
        periodCash = cashTotals(database, c.from, c.to);
    }

    QList<LineRow> rows;
    for (const LineInfo& l : lines) {
        const Realized period = periodTrips.value(l.code);
        // A line with no realized trips in the period is skipped, even if it had planned trips.
        if (period.trips < 1)
            continue;
        const Realized day = dayTrips.value(l.code);
        LineRow row{l.official, l.description, {}, {}};
        auto fill = [&l](Counters& counters, const Realized& r, const QHash<QString, qint64>& plan) {
            // A line without a planning code gets no plan and so no offer. For example, 20 planned
            // trips with L_OFE 80 give an offer of 1600.
            counters.planned = l.planningCode.isEmpty() ? 0 : plan.value(l.planningCode);
            counters.offer = counters.planned * l.offer;
            counters.realized = r.trips;
            counters.passengers = r.passengers;
            counters.gratuities = r.gratuities;
            counters.kilometres = r.kilometres;
        };
        fill(row.day, day, dayPlan);
        fill(row.period, period, periodPlan);
        if (norva) {
            const QString key = cashLine(l.official);
            // Day and period use separate hashes, so a deduction in one does not consume the
            // other's key.
            adjust(row.day.passengers, dayCash, key);
            adjust(row.period.passengers, periodCash, key);
        }
        rows.append(row);
    }
    return rows;
}

report::Report Tqr_diario_operacional::build(const Criteria& c) const
{
    const session::Session& session = m_context.session;
    const Columns col;
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = Title;
    const auto shown = [&session](const QDate& d) { return session.displayPattern().format(d); };
    r.pageHeader = report::standardPageHeader(r.page, session.companyName,
                                              Title + u" de "_s + shown(c.from) + u" a "_s + shown(c.to),
                                              col.groups(c.payingOnly));
    report::addColumnTitles(r.pageHeader, r.page, col.all());

    Counters dayTotal, periodTotal;
    // lines(c) runs every query here, once per build.
    for (const LineRow& line : lines(c)) {
        report::Band day(report::BandKind::Detail, report::DetailHeight);
        day.add(report::Line::horizontal(0, 0.2, r.page.bodyWidth(), 0.1));
        // The label joins the official number and the description, cut to 32 characters.
        day.text(col.line, (line.official + u"  "_s + line.description).left(32), Cell).text(col.reference, shown(c.to), Cell);
        printCounters(day, col, line.day, c.payingOnly, Cell);
        report::Band period(report::BandKind::Detail, report::DetailHeight);
        period.text(col.reference, u"Acumulado"_s, Cell);
        printCounters(period, col, line.period, c.payingOnly, Cell);
        r.add(std::move(day));
        r.add(std::move(period)).keepWithNext = false;
        dayTotal += line.day;
        periodTotal += line.period;
    }

    // The summary is tall enough for two total rows, at y 1 and 1 + DetailHeight, below a rule at
    // 0.3.
    report::Band summary = report::standardSummary(r.page, 2 * report::DetailHeight + 2);
    summary.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
    summary.text(col.line, u"TOTAL"_s, Bold, 1).text(col.reference, shown(c.to), Bold, 1);
    printCounters(summary, col, dayTotal, c.payingOnly, Bold, 1);
    summary.text(col.reference, u"Acumulado"_s, Bold, 1 + report::DetailHeight);
    printCounters(summary, col, periodTotal, c.payingOnly, Bold, 1 + report::DetailHeight);
    r.add(std::move(summary));
    return r;
}

report::Report trecDiarioOperacional(const ReportContext& context, const RequestValues& values)
{
    // criteria throws RequestError for a bad group or a missing dat0 before any query runs.
    return Tqr_diario_operacional(context).build(Tqr_diario_operacional::criteria(values, context.session));
}

} // namespace reports
