/*
 * Reads the trips a tracking service has already cut from the view_Torvelo_operacao view within
 * the run window, and checks each one against the LINHAS codes and the MANCARRO register. The
 * consistent trips are then counted from each vehicle's card uses and split into groups. Finally
 * they are written to the system database in one transaction. A stop request is honoured before
 * connecting and before each row is read, and nothing is written then. Each trip also yields a
 * report line: in `inconsistencies` with its fault, or in `consistencies` with its counts.
 */
#include "gps_import/conecta_import.h"

#include "gps_import/m2m_import.h"
#include "gps_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "session/date_pattern.h"
#include "session/text_helpers.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace gps {
namespace {

// One view row with its lookups; `fault` empty means consistent, and `trip` is filled only for
// consistent rows.
struct ConectaTrip {
    ConectaRow row;
    qint64 ticketing = 0;
    QString lineCode;
    QString fault;
    Trip trip;
};

// Fixed-width cells joined by spaces: counts are right-justified to three (7 becomes "  7"), and a
// missing arrival is 19 spaces, the width of `when`. The last count is paying passengers,
// passengers minus free ones.
QString lineText(const ConectaTrip& c, const QString& marker)
{
    const QString when = u"dd/MM/yyyy HH:mm:ss"_s;
    auto number = [](int n) { return QString::number(n).rightJustified(3, u' '); };
    QStringList cells = {marker.leftJustified(1),
                         QString::number(c.ticketing),
                         c.row.vehicleCode,
                         QString::number(c.row.lineNumber),
                         c.lineCode.isEmpty() ? u"00000"_s : c.lineCode,
                         c.trip.driver,
                         c.trip.conductor,
                         QString(c.row.direction),
                         c.row.departure.toString(when),
                         c.row.arrival.isValid() ? c.row.arrival.toString(when) : QString(19, u' ')};
    // A faulty trip has no counts, so its fault text takes their place.
    if (c.fault.isEmpty())
        cells << c.trip.duration << number(c.trip.passengers) << number(c.trip.freePassengers)
              << number(c.trip.passengers - c.trip.freePassengers);
    else
        cells << c.fault;
    return cells.join(u' ');
}

} // namespace

std::vector<ConectaLine> loadConectaLines(db::Database& database)
{
    auto q = database.prepare(u"SELECT L_CODM, L_DESC2 FROM LINHAS ORDER BY L_CODM"_s);
    q.exec();
    std::vector<ConectaLine> lines;
    while (q.next())
        lines.push_back({q.text(u"L_DESC2"_s), session::text::zeroFill(QString::number(q.integer(u"L_CODM"_s)), 5)});
    return lines;
}

// A linear scan in which the first match wins; L_DESC2 values that are not numbers are skipped.
// Because 0 returns empty, line number 0 always ends as "Linha inexistente".
QString conectaLineCode(const std::vector<ConectaLine>& lines, qint64 number)
{
    if (number == 0)
        return {};
    for (const ConectaLine& l : lines) {
        bool ok = false;
        const qint64 n = l.officialNumber.trimmed().toLongLong(&ok);
        if (ok && n == number)
            return l.code;
    }
    return {};
}

// The checks overwrite one another, so the last failing one wins: a row with no line, no vehicle
// and no arrival reports "Viagem incompleta".
QString conectaFault(bool lineFound, bool vehicleFound, bool hasArrival)
{
    QString fault;
    if (!lineFound)
        fault = u"Linha inexistente"_s;
    if (!vehicleFound)
        fault = u"Carro inexistente"_s;
    if (!hasArrival)
        fault = u"Viagem incompleta"_s;
    return fault;
}

// Without passengers, 600 to 14400 seconds inclusive: 9 minutes is dropped, 3 hours is kept and 5
// hours is dropped. An arrival before the departure gives negative seconds, so it is dropped.
bool conectaWritesTrip(int passengers, const QDateTime& departure, const QDateTime& arrival)
{
    if (passengers > 0)
        return true;
    const qint64 seconds = departure.secsTo(arrival);
    return seconds >= 600 && seconds <= 4 * 3600;
}

ConectaImport::ConectaImport(db::ConnectionRecipe system, GpsSettings settings, std::vector<ConectaLine> lines,
                             ConectaOptions options)
    : m_system(std::move(system)), m_settings(std::move(settings)), m_lines(std::move(lines)),
      m_options(std::move(options))
{
}

ConectaResult ConectaImport::run(core::Feedback& feedback)
{
    ConectaResult result;
    QElapsedTimer clock;
    clock.start();
    if (feedback.stopRequested()) {
        result.stopped = true;
        return result;
    }
    feedback.status(u"Conectando a Conecta..."_s);
    // `baseFolder` lets a relative SQLite file path resolve against the run's folder.
    db::Database gpsDb(m_settings.connection(m_options.baseFolder));
    // A GPS open or begin failure ends the run before the system database is opened.
    try {
        gpsDb.open();
        gpsDb.begin(db::Database::Intent::Read);
    } catch (const db::Error&) {
        gpsDb.close();
        result.connectionFailed = true;
        feedback.message(msg::connectionFailed.toString() + m_settings.database.trimmed() + u')');
        feedback.status(QString());
        return result;
    }
    db::Database system(m_system);
    system.open();

    feedback.status(u"Abrindo Viagens Realizadas..."_s);
    // An out-of-range stored format index falls back to the first pattern. The same pattern
    // formats the bound window limits and parses the returned moments through `qtPattern`.
    const session::DatePattern pattern(dateFormats().value(m_settings.dateFormat, dateFormats().first()));
    const QString where =
        u" FROM view_Torvelo_operacao WHERE saidaGPS >= :de AND saidaGPS <= :ate"_s;
    // The count serves only as the progress maximum, clamped to INT_MAX for the int API.
    qint64 total = 0;
    {
        auto c = gpsDb.prepare(u"SELECT COUNT(*) AS N"_s + where);
        c.bind(u":de"_s, pattern.format(m_options.window.first())).bind(u":ate"_s, pattern.format(m_options.window.last()));
        c.exec();
        total = c.next() ? c.integer(u"N"_s) : 0;
    }
    // Vehicles are later built from runs of adjacent trips, so this ordering is what keeps each
    // vehicle's trips together and in departure order.
    auto q = gpsDb.prepare(u"SELECT veicucodigo, linhacodigo, sentido, saidaGPS, chegadaGPS"_s + where +
                           u" ORDER BY veicucodigo, saidaGPS"_s);
    q.bind(u":de"_s, pattern.format(m_options.window.first())).bind(u":ate"_s, pattern.format(m_options.window.last()));
    q.exec();

    feedback.status(u"Lendo Viagens Realizadas...1/4"_s);
    feedback.progress(0, int(std::min<qint64>(total, INT_MAX)));
    std::vector<ConectaTrip> trips;
    const QString qtPattern = pattern.qtPattern();
    while (true) {
        if (feedback.stopRequested()) {
            feedback.status(QString());
            feedback.progress(0, 0);
            result.stopped = true;
            return result;
        }
        if (!q.next())
            break;
        ++result.rowsRead;
        feedback.progress(int(result.rowsRead), int(std::min<qint64>(total, INT_MAX)));
        ConectaTrip c;
        c.row.vehicleCode = q.text(u"veicucodigo"_s).left(8);
        c.row.lineNumber = q.integer(u"linhacodigo"_s);
        // Only 1 is "I"; every other value, 0 included, is "V".
        c.row.direction = q.integer(u"sentido"_s) == 1 ? u'I' : u'V';
        c.row.departure = readGpsMoment(q.value(u"saidaGPS"_s), qtPattern);
        c.row.arrival = readGpsMoment(q.value(u"chegadaGPS"_s), qtPattern);
        c.lineCode = conectaLineCode(m_lines, c.row.lineNumber);
        // Only a numeric code is looked up, with one query per row read. The vehicle counts as
        // found only through a MANCARRO row with a non-blank C_EMP, and the first such row gives
        // the ticketing code.
        bool ok = false;
        const qint64 gpsCode = c.row.vehicleCode.trimmed().toLongLong(&ok);
        bool vehicleFound = false;
        if (ok) {
            auto v = system.prepare(u"SELECT C_EMP, C_BIL FROM MANCARRO WHERE C_GPS = :g"_s);
            v.bind(u":g"_s, gpsCode).exec();
            while (v.next())
                if (!v.text(u"C_EMP"_s).trimmed().isEmpty()) {
                    vehicleFound = true;
                    c.ticketing = v.integer(u"C_BIL"_s);
                    break;
                }
        }
        c.fault = conectaFault(!c.lineCode.isEmpty(), vehicleFound, c.row.arrival.isValid());
        trips.push_back(std::move(c));
    }
    // Only reads were done, so the read transaction is rolled back and the GPS connection is
    // closed before the processing.
    gpsDb.rollback();
    gpsDb.close();

    // Counting and crew, per trip, then groups, per vehicle.
    feedback.status(u"Montando Viagens Realizadas...2/4"_s);
    // Pointers into `trips`, which is not resized after this, so they stay valid.
    std::vector<ConectaTrip*> consistent;
    for (ConectaTrip& c : trips) {
        if (!c.fault.isEmpty()) {
            result.inconsistencies << lineText(c, QString());
            continue;
        }
        c.trip.located = true;
        c.trip.start = c.row.departure;
        c.trip.end = c.row.arrival;
        c.trip.direction = c.row.direction;
        c.trip.line = c.lineCode.toInt();
        c.trip.duration = session::text::durationText(c.trip.start, c.trip.end);
        consistent.push_back(&c);
    }
    // Runs of adjacent consistent trips with the same ticketing. Ticketing 5, 5, 7, 5 gives [0,1],
    // [2,2] and [3,3], so one vehicle can form two runs.
    const auto sameVehicle = [](const ConectaTrip* a, const ConectaTrip* b) { return a->ticketing == b->ticketing; };
    std::vector<std::pair<size_t, size_t>> vehicles;   // [first, last] in `consistent`
    for (size_t i = 0; i < consistent.size(); ++i) {
        if (i == 0 || !sameVehicle(consistent[i - 1], consistent[i]))
            vehicles.push_back({i, i});
        else
            vehicles.back().second = i;
    }
    std::vector<std::vector<CardUse>> usesOf(vehicles.size());
    for (size_t v = 0; v < vehicles.size(); ++v) {
        const auto [first, last] = vehicles[v];
        // The last trip by departure need not end last, so the card-use range is stretched to the
        // latest end date in the run.
        QDate to = consistent[first]->trip.end.date();
        for (size_t i = first; i <= last; ++i)
            to = std::max(to, consistent[i]->trip.end.date());
        std::vector<Trip> span;
        span.push_back(consistent[first]->trip);
        span.push_back(consistent[last]->trip);
        const auto [useFrom, useTo] = useDates(m_options.window, span);
        usesOf[v] = loadCardUses(system, m_options.company,
                                 session::text::zeroFill(QString::number(consistent[first]->ticketing), 10), useFrom,
                                 std::max(useTo, to));
        // Each trip's interval starts one second after the previous trip's end, so a use between
        // two trips goes to the later one; the first trip starts at its own departure. Only uses
        // with an application count, and the first of them gives the crew.
        for (size_t i = first; i <= last; ++i) {
            Trip& t = consistent[i]->trip;
            const Moment from = i > first ? Moment::of(consistent[i - 1]->trip.end.addSecs(1)) : Moment::of(t.start);
            const Moment to2 = Moment::of(t.end);
            bool crew = false;
            for (const CardUse& u : usesOf[v]) {
                if (!u.hasApplication || !inInterval(u, from, to2))
                    continue;
                if (!crew) {
                    t.driver = crewCode(u.driver);
                    t.conductor = crewCode(u.conductor);
                    crew = true;
                }
                ++t.passengers;
                if (u.free)
                    ++t.freePassengers;
            }
        }
    }

    // A group starts at the first trip, at a new vehicle, or when the driver or conductor changes;
    // ">" marks it in the report.
    feedback.status(u"Agrupando Viagens Realizadas...3/4"_s);
    for (size_t i = 0; i < consistent.size(); ++i) {
        Trip& t = consistent[i]->trip;
        const Trip* prev = i > 0 ? &consistent[i - 1]->trip : nullptr;
        t.startsGroup = !prev || !sameVehicle(consistent[i - 1], consistent[i]) || prev->driver != t.driver ||
                        prev->conductor != t.conductor;
        result.consistencies << lineText(*consistent[i], t.startsGroup ? u">"_s : QString());
    }

    feedback.status(u"Gravando Viagens Realizadas...4/4"_s);
    // One transaction for every vehicle: any db::Error skips the commit, sets `failed` and reports
    // its text.
    try {
        db::Transaction tx(system);
        for (size_t v = 0; v < vehicles.size(); ++v) {
            const auto [first, last] = vehicles[v];
            std::vector<Trip> list;
            // Departures are in order, so equal ones are adjacent and only the first of them is
            // kept; a vehicle's first trip always begins a group.
            for (size_t i = first; i <= last; ++i) {
                // The same departure twice is one trip.
                if (!list.empty() && consistent[i]->trip.start == list.back().start)
                    continue;
                list.push_back(consistent[i]->trip);
                if (list.size() == 1)
                    list.back().startsGroup = true;
            }
            // The rows are built from the whole list, and only then are the trips filtered,
            // indexing `rows.trips` in step with `list`.
            VehicleRows rows =
                rowsFor(list, consistent[first]->ticketing, usesOf[v], countingWindow(m_options.window, list));
            std::vector<TripRow> kept;
            for (size_t i = 0; i < list.size(); ++i)
                if (conectaWritesTrip(list[i].passengers, list[i].start, list[i].end))
                    kept.push_back(rows.trips[i]);
            rows.trips = std::move(kept);
            writeVehicleRows(system, m_options.company, rows);
        }
        tx.commit();
    } catch (const db::Error& e) {
        result.failed = true;
        feedback.errorLine(e.text());
    }
    system.close();
    feedback.status(msg::done.toString());
    // Measured from the start of `run`, connection included.
    result.elapsedMs = clock.elapsed();
    return result;
}

} // namespace gps
