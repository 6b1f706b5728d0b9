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

constexpr int CashApplication = 100;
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
    s.byLine = values.choice({u"o2"_s, u"o1"_s}) == u"o1"_s;
    return s;
}

std::vector<TripRow> selectedTrips(const ReportContext& context, const Selection& s)
{
    QueryFilter f;
    f.equals(u"PV_EMP"_s, context.session.companyCode);
    if (s.from == s.to)
        f.equals(u"PV_DAT"_s, s.from);
    else
        f.period(u"PV_DAT"_s, s.from, s.to);
    f.lines(u"PV_LIN"_s, s.lineIds)
        .range(u"PV_CAR"_s, RangeKind::Vehicle, s.firstVehicle, s.lastVehicle)
        .range(u"PV_MOT"_s, RangeKind::Text, s.firstDriver, s.lastDriver);
    if (!s.direction.isEmpty())
        f.equals(u"PV_SENT"_s, s.direction);
    return readTrips(context.db, context.session.tripTable(), f,
                     s.byLine ? u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s
                              : u"PV_EMP, PV_CAR, PV_DAT, PV_DAT1, PV_HOR1"_s);
}

QString vehicleShown(const QString& stored)
{
    QString t = stored.trimmed();
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    return t;
}

QString numberOrBlank(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// A card use as the cash and voucher counts need it.
struct Use {
    qint64 moment = 0;
    qint64 application = 0;
    qint64 wholeValue = 0;   // PU_VLR truncated
    bool voucher = false;
};

// The card uses of each vehicle over the period, read once per vehicle and
// kept in time order, so each trip only looks up its window.
class VehicleUses {
public:
    VehicleUses(db::Database& db, const QString& company, const QDate& from, const QDate& to)
        : m_db(db), m_company(company), m_from(from), m_to(to) {}

    const std::vector<Use>& of(const QString& vehicle)
    {
        auto known = m_known.find(vehicle);
        if (known != m_known.end())
            return *known;
        auto q = m_db.prepare(u"SELECT U.PU_DAT, U.PU_HOR, U.PU_APL, U.PU_VLR, A.A_VT FROM PROUTILI U "
                              "JOIN APLICACOES A ON A.A_COD = U.PU_APL "
                              "WHERE U.PU_EMP = :emp AND U.PU_VEI = :vei AND U.PU_DAT >= :d1 AND U.PU_DAT <= :d2"_s);
        // A trip of the last day may arrive the day after.
        q.bind(u":emp"_s, m_company).bind(u":vei"_s, vehicle).bind(u":d1"_s, m_from).bind(u":d2"_s, m_to.addDays(2));
        q.exec();
        std::vector<Use> uses;
        while (q.next()) {
            const auto at = momentOf(q.date(u"PU_DAT"_s), q.text(u"PU_HOR"_s));
            if (!at)
                continue;
            uses.push_back({*at, q.integer(u"PU_APL"_s), q.money(u"PU_VLR"_s).units() / 10000,
                            q.text(u"A_VT"_s) == u"S"_s});
        }
        std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.moment < b.moment; });
        return *m_known.insert(vehicle, std::move(uses));
    }

private:
    db::Database& m_db;
    QString m_company;
    QDate m_from, m_to;
    QHash<QString, std::vector<Use>> m_known;
};

// The fare of the line cache (positions 59-68), truncated to a whole number.
qint64 wholeFare(const session::LineCache& cache, const QString& line)
{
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
    r.pageHeader = report::standardPageHeader(r.page, context.session.companyName, u"Viagens Detalhadas em "_s + date,
                                              columns);
    return r;
}

} // namespace

report::Report trecViagens2(const ReportContext& context, const RequestValues& values)
{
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
        const auto departs = momentOf(t.departureDay, t.departureTime);
        if (previousArrival && departs)
            plateTime = elapsed(*departs - *previousArrival);
        previousArrival = momentOf(t.arrivalDay, t.arrivalTime);
        if (!condition.holds(t, plateTime))
            continue;

        const double y = newGroup ? report::CellTop + RuleDrop : report::CellTop;
        report::Band band(report::BandKind::Detail, report::DetailHeight + (newGroup ? RuleDrop : 0));
        if (newGroup)
            band.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
        const QString driverShown = crewShown(t.driver);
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
    VehicleUses uses(context.db, context.session.companyCode, s.from, s.to);
    for (const TripRow& t : trips) {
        if (t.duration == u"00:00:00"_s)
            continue;
        const qint64 fare = wholeFare(context.lineCache, t.line);
        qint64 cashCount = 0, vtCount = 0;
        const auto from = momentOf(t.departureDay, t.departureTime);
        const auto to = momentOf(t.arrivalDay, t.arrivalTime);
        if (from && to) {
            const std::vector<Use>& all = uses.of(t.vehicle);
            auto it = std::lower_bound(all.begin(), all.end(), *from,
                                       [](const Use& u, qint64 at) { return u.moment < at; });
            for (; it != all.end() && it->moment <= *to; ++it) {
                if (it->application == CashApplication)
                    ++cashCount;
                if (fare > 0 && it->voucher && it->wholeValue == fare)
                    ++vtCount;
            }
        }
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
