/*
 * Builds two detailed trip listings from one Selection. trecViagens2 lists one day's trips with
 * crew, passengers and the time a vehicle stood between trips. trecBrevia lists a period's trips
 * with counts of cash and transit-voucher card uses. Both read trips through tripFilter and
 * selectedTrips, ordered by line or by vehicle as the request asks, and both start from the same
 * portrait page. trecBrevia also builds a TripUses, which counts the uses of same-day trips with
 * one grouped query up front and queries each trip that crosses midnight separately.
 */
#include "reports/tqr_viagens2.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "reports/trip_common.h"
#include "session/line_cache.h"
#include "session/session.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Application code counted as cash; the SQL text repeats it as PU_APL = 100, so the two must
// change together.
constexpr int CashApplication = 100;
// Extra height given to a group's first band so the separating rule fits above its text.
constexpr double RuleDrop = 0.8;

// What both detailed listings select and how they order it.
struct Selection {
    QDate from, to;
    QString firstVehicle, lastVehicle, firstDriver, lastDriver;
    QStringList lineIds;
    QString direction;   // "I", "V" or empty for both
    bool byLine = false;
};

Selection selection(const RequestValues& values, const session::Session& session, bool period,
                    const QString& defaultDirection)
{
    // With period false the range is the single day dat1 and dat2 is not read.
    Selection s;
    s.from = values.requiredDate(u"dat1"_s, session);
    s.to = period ? values.requiredDate(u"dat2"_s, session) : s.from;
    s.firstVehicle = values.text(u"car1"_s);
    s.lastVehicle = values.text(u"car2"_s);
    s.firstDriver = values.text(u"mot1"_s);
    s.lastDriver = values.text(u"mot2"_s);
    s.lineIds = values.lineIds;
    const QString direction = values.has(u"sentido"_s) ? values.text(u"sentido"_s) : defaultDirection;
    if (direction.startsWith(u"I"_s, Qt::CaseInsensitive))
        s.direction = u"I"_s;
    else if (direction.startsWith(u"V"_s, Qt::CaseInsensitive))
        s.direction = u"V"_s;
    else if (!direction.startsWith(u"A"_s, Qt::CaseInsensitive))
        throw RequestError(u"Sentido inválido: \"%1\" (Ida, Volta ou Ambos)."_s.arg(direction));
    // Option o1 orders by line; otherwise the listing is ordered by vehicle.
    s.byLine = values.choice({u"o2"_s, u"o1"_s}) == u"o1"_s;
    return s;
}

QueryFilter tripFilter(const ReportContext& context, const Selection& s, const QString& prefix = {})
{
    // prefix qualifies every column, such as "V." when trips are aliased as V in the TripUses
    // join; a single day is filtered by equality and a longer range by period.
    QueryFilter f;
    f.equals(prefix + u"PV_EMP"_s, context.session.companyCode);
    if (s.from == s.to)
        f.equals(prefix + u"PV_DAT"_s, s.from);
    else
        f.period(prefix + u"PV_DAT"_s, s.from, s.to);
    f.lines(prefix + u"PV_LIN"_s, s.lineIds)
        .range(prefix + u"PV_CAR"_s, RangeKind::Vehicle, s.firstVehicle, s.lastVehicle)
        .range(prefix + u"PV_MOT"_s, RangeKind::Text, s.firstDriver, s.lastDriver);
    if (!s.direction.isEmpty())
        f.equals(prefix + u"PV_SENT"_s, s.direction);
    return f;
}

std::vector<TripRow> selectedTrips(const ReportContext& context, const Selection& s)
{
    // Both sort orders end in date, departure date and departure time, so trips within a line or
    // vehicle come in time order, which the plate-time gap in trecViagens2 relies on.
    return readTrips(context.db, context.session.tripTable(), tripFilter(context, s),
                     s.byLine ? u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s
                              : u"PV_EMP, PV_CAR, PV_DAT, PV_DAT1, PV_HOR1"_s);
}

QString vehicleShown(const QString& stored)
{
    // Leading zeros are removed but one character always remains: "00042" shows as 42 and "000" as
    // 0.
    QString t = stored.trimmed();
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    return t;
}

QString numberOrBlank(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// The cash uses of a trip and its voucher uses by whole value.
struct UseCounts {
    qint64 cash = 0;
    QHash<qint64, qint64> vouchers;   // truncated PU_VLR -> uses

    void add(const db::Query& q)
    {
        // Each row is one database count for an application and value; a row adds to cash and also
        // to a voucher value when application 100 is flagged A_VT.
        const qint64 n = q.integer(u"N"_s);
        if (q.integer(u"PU_APL"_s) == CashApplication)
            cash += n;
        if (q.text(u"A_VT"_s) == u"S"_s)
            vouchers[q.money(u"PU_VLR"_s).units() / 10000] += n;
    }
};

QString tripKey(const QString& vehicle, const QDate& day, const QString& group, qint64 seq)
{
    // The grouped query and of() build keys through this one function; the vehicle is trimmed so a
    // padded PV_CAR read raw still matches the trip's vehicle.
    return vehicle.trimmed() + u'|' + day.toString(Qt::ISODate) + u'|' + group + u'|' + QString::number(seq);
}

// The card uses of the vehicle during each selected trip, counted by the
// database: one grouped statement for the trips that end on their departure
// date, one per trip for those that run past midnight.
class TripUses {
public:
    TripUses(const ReportContext& context, const Selection& s) : m_context(context)
    {
        // Trips join the uses of the same company and vehicle on the departure date with times
        // from PV_HOR1 to PV_HOR2 inclusive. Only trips with PV_DAT1 = PV_DAT2 and only cash or
        // voucher applications are counted. The filter is the listing's own Selection, so these
        // rows cover the listed same-day trips.
        const QueryFilter f = tripFilter(context, s, u"V."_s);
        auto q = context.db.prepare(
            u"SELECT V.PV_CAR, V.PV_DAT, V.PV_HOR, V.PV_SEQ, U.PU_APL, A.A_VT, U.PU_VLR, COUNT(*) AS N FROM "_s
            + context.session.tripTable()
            + u" V JOIN PROUTILI U ON U.PU_EMP = V.PV_EMP AND U.PU_VEI = V.PV_CAR AND U.PU_DAT = V.PV_DAT1 "
              "AND U.PU_HOR >= V.PV_HOR1 AND U.PU_HOR <= V.PV_HOR2 JOIN APLICACOES A ON A.A_COD = U.PU_APL"_s
            + f.where()
            + u" AND V.PV_DAT1 = V.PV_DAT2 AND (U.PU_APL = 100 OR A.A_VT = 'S') "
              "GROUP BY V.PV_CAR, V.PV_DAT, V.PV_HOR, V.PV_SEQ, U.PU_APL, A.A_VT, U.PU_VLR"_s);
        f.bind(q);
        q.exec();
        while (q.next())
            m_counts[tripKey(q.raw(u"PV_CAR"_s), q.date(u"PV_DAT"_s), q.text(u"PV_HOR"_s), q.integer(u"PV_SEQ"_s))]
                .add(q);
    }

    UseCounts of(const TripRow& t)
    {
        // A same-day trip with no uses gets an empty UseCounts from QHash::value.
        if (t.departureDay == t.arrivalDay)
            return m_counts.value(tripKey(t.vehicle, t.day, t.groupTime, t.seq));
        // Across midnight: every use of the dates in between, minus those
        // before the departure on its date and after the arrival on its date.
        auto q = m_context.db.prepare(
            u"SELECT U.PU_APL, A.A_VT, U.PU_VLR, COUNT(*) AS N FROM PROUTILI U JOIN APLICACOES A ON A.A_COD = U.PU_APL "
            "WHERE U.PU_EMP = :emp AND U.PU_VEI = :vei AND U.PU_DAT >= :from AND U.PU_DAT <= :to "
            "AND NOT (U.PU_DAT = :depday AND U.PU_HOR < :dep) AND NOT (U.PU_DAT = :arrday AND U.PU_HOR > :arr) "
            "AND (U.PU_APL = 100 OR A.A_VT = 'S') GROUP BY U.PU_APL, A.A_VT, U.PU_VLR"_s);
        // depday and arrday repeat the from and to dates under their own names, one placeholder
        // per use in the statement.
        q.bind(u":emp"_s, m_context.session.companyCode).bind(u":vei"_s, t.vehicle)
            .bind(u":from"_s, t.departureDay).bind(u":to"_s, t.arrivalDay)
            .bind(u":depday"_s, t.departureDay).bind(u":dep"_s, t.departureTime)
            .bind(u":arrday"_s, t.arrivalDay).bind(u":arr"_s, t.arrivalTime);
        q.exec();
        UseCounts c;
        while (q.next())
            c.add(q);
        return c;
    }

private:
    // Only a reference is held: a TripUses must not outlive the ReportContext it was built from.
    const ReportContext& m_context;
    QHash<QString, UseCounts> m_counts;
};

// The fare of the line cache (positions 59-68), truncated to a whole number.
qint64 wholeFare(const session::LineCache& cache, const QString& line)
{
    // A non-numeric line code, a line absent from the cache or an unparsable fare all give 0,
    // which trecBrevia treats as no voucher count.
    bool ok = false;
    const int number = line.toInt(&ok);
    const auto cached = ok ? cache.lineOf(number) : std::nullopt;
    if (!cached)
        return 0;
    const auto fare = db::Money::parse(cached->mid(58, 10).trimmed());
    return fare ? fare->units() / 10000 : 0;
}

report::Report detailedPage(const ReportContext& context, const QString& date, const std::vector<report::Column>& columns)
{
    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = u"Viagens Detalhadas"_s;
    // The header shows only dat1's text, as typed, for both listings.
    r.pageHeader = report::standardPageHeader(r.page, context.session.companyName, u"Viagens Detalhadas em "_s + date,
                                              columns);
    return r;
}

} // namespace

report::Report trecViagens2(const ReportContext& context, const RequestValues& values)
{
    // One day only; the direction defaults to Ida when sentido is absent.
    const Selection s = selection(values, context.session, false, u"Ida"_s);
    const TripCondition condition = TripCondition::read(values, true);

    const report::Column line{u"LINHA"_s, 0, 12};
    const report::Column vehicle{u"VEÍCULO"_s, 13, 16, report::Align::Right};
    const report::Column direction{u"SENT"_s, 31, 8, report::Align::Center};
    const report::Column departure{u"PARTIDA"_s, 40, 16, report::Align::Center};
    const report::Column arrival{u"CHEGADA"_s, 57, 16, report::Align::Center};
    const report::Column duration{u"TEMPO"_s, 74, 16, report::Align::Center};
    const report::Column plate{u"PLACA"_s, 91, 16, report::Align::Center};
    const report::Column driver{u"MOTORISTA"_s, 109, 18};
    const report::Column conductor{u"COBRADOR"_s, 129, 18};
    const report::Column total{u"TOTAL"_s, 148, 12, report::Align::Right};
    const report::Column free{u"GRAT"_s, 162, 12, report::Align::Right};
    const report::Column paying{u"PAGANTE"_s, 176, 14, report::Align::Right};

    report::Report r = detailedPage(context, values.text(u"dat1"_s),
                                    {line, vehicle, direction, departure, arrival, duration, plate, driver, conductor,
                                     total, free, paying});

    // The group key and the previous arrival reset whenever the line or vehicle changes, so a
    // plate time never spans two groups.
    std::optional<QString> previousKey;
    std::optional<qint64> previousArrival;
    for (const TripRow& t : selectedTrips(context, s)) {
        const QString key = s.byLine ? t.line : t.vehicle;
        const bool newGroup = key != previousKey;
        if (newGroup) {
            previousKey = key;
            previousArrival.reset();
        }
        std::optional<QString> plateTime;
        // Plate time is the gap from the previous trip's arrival to this departure, as formatted
        // by elapsed; there is none for a group's first trip or when either moment is missing.
        const auto departs = momentOf(t.departureDay, t.departureTime);
        if (previousArrival && departs)
            plateTime = elapsed(*departs - *previousArrival);
        // previousArrival advances before the condition test, so a trip the condition hides still
        // sets the gap for the trip after it.
        previousArrival = momentOf(t.arrivalDay, t.arrivalTime);
        if (!condition.holds(t, plateTime))
            continue;

        // A group's first row is taller by RuleDrop, with a rule 0.3 down and its text lowered by
        // the same RuleDrop.
        const double y = newGroup ? report::CellTop + RuleDrop : report::CellTop;
        report::Band band(report::BandKind::Detail, report::DetailHeight + (newGroup ? RuleDrop : 0));
        if (newGroup)
            band.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
        const QString driverShown = crewShown(t.driver);
        // Total and free print blank when zero while paying always prints; the conductor is blank
        // when it equals the driver.
        band.text(line, lineLabel(context.lineCache, t.line), {}, y)
            .text(vehicle, vehicleShown(t.vehicle), {}, y)
            .text(direction, t.direction, {}, y)
            .text(departure, t.departureTime, {}, y)
            .text(arrival, t.arrivalTime, {}, y)
            .text(duration, t.duration, {}, y)
            .text(plate, plateTime.value_or(QString()), {}, y)
            .text(driver, driverShown, {}, y)
            .text(conductor, t.conductor == t.driver ? QString() : crewShown(t.conductor), {}, y)
            .text(total, numberOrBlank(t.passengers), {}, y)
            .text(free, numberOrBlank(t.free), {}, y)
            .text(paying, QString::number(t.paying()), {}, y);
        r.add(std::move(band));
    }
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecBrevia(const ReportContext& context, const RequestValues& values)
{
    // A date range, with both directions unless sentido says otherwise.
    const Selection s = selection(values, context.session, true, u"Ambos"_s);

    const report::Column line{u"LINHA"_s, 0, 12};
    const report::Column vehicle{u"VEÍCULO"_s, 13, 16, report::Align::Right};
    const report::Column date{u"DATA"_s, 31, 18, report::Align::Center};
    const report::Column direction{u"SENT"_s, 50, 8, report::Align::Center};
    const report::Column departure{u"PARTIDA"_s, 59, 16, report::Align::Center};
    const report::Column arrival{u"CHEGADA"_s, 76, 16, report::Align::Center};
    const report::Column duration{u"TEMPO"_s, 93, 16, report::Align::Center};
    const report::Column driver{u"MOTORISTA"_s, 111, 18};
    const report::Column conductor{u"COBRADOR"_s, 131, 18};
    const report::Column cash{u"ESPÉCIE"_s, 152, 16, report::Align::Right};
    const report::Column vt{u"VT"_s, 172, 16, report::Align::Right};

    report::Report r = detailedPage(context, values.text(u"dat1"_s),
                                    {line, vehicle, date, direction, departure, arrival, duration, driver, conductor,
                                     cash, vt});

    const std::vector<TripRow> trips = selectedTrips(context, s);
    TripUses uses(context, s);
    for (const TripRow& t : trips) {
        // Trips with a zero duration are left out of this listing.
        if (t.duration == u"00:00:00"_s)
            continue;
        const qint64 fare = wholeFare(context.lineCache, t.line);
        // Same-day trips read the prefetched counts; each trip crossing midnight costs one query.
        const UseCounts counts = uses.of(t);
        const qint64 cashCount = counts.cash;
        // Voucher uses count only where their whole value equals the line's whole fare; a fare of
        // 0 prints 0 whatever vouchers exist.
        const qint64 vtCount = fare > 0 ? counts.vouchers.value(fare) : 0;
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        band.text(line, lineLabel(context.lineCache, t.line))
            .text(vehicle, vehicleShown(t.vehicle))
            .text(date, context.session.displayPattern().format(t.departureDay))
            .text(direction, t.direction)
            .text(departure, t.departureTime)
            .text(arrival, t.arrivalTime)
            .text(duration, t.duration)
            .text(driver, crewShown(t.driver))
            .text(conductor, t.conductor == t.driver ? QString() : crewShown(t.conductor))
            .text(cash, QString::number(cashCount))
            .text(vt, QString::number(vtCount));
        r.add(std::move(band));
    }
    r.add(report::standardSummary(r.page));
    return r;
}

} // namespace reports
