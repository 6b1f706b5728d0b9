/*
 * Builds the tracking server's stop passages for the fleet the garage generator plans. For each
 * operating date, plannedDay gives every vehicle's trips, vehiclePings turns them into timed stop
 * readings, and generate writes them into a fresh SQLite dado_lido table and, optionally, a CSV
 * copy. terminalsOf and itineraryStops supply the stops; writeRegisters uses the same two
 * functions to fill the stop and itinerary registers, so passages and registers agree stop by
 * stop. Every random choice comes from Draws seeded by the seed, the date and the vehicle, so the
 * same options give the same rows.
 */
#include "demo_data/gps_generator.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

using namespace Qt::StringLiterals;

namespace demo {
namespace {

// Stop codes outside every itinerary; writeRegisters registers the garage as type 3 and the
// detours as type 2.
constexpr int kGarageStop = 900;
constexpr int kDetourStops[] = {901, 902, 903, 904, 905};

// Draws of their own, so the passages never move the garage files' draws.
class Draws {
public:
    // Each date and vehicle index gets its own engine, mixed from the seed, so a vehicle's
    // passages do not depend on how many draws other vehicles took.
    Draws(quint64 seed, quint64 a, quint64 b) : m_engine(seed * 0x9E3779B97F4A7C15ull ^ (a << 20) ^ b ^ 0x6A09E667ull) {}
    // Inclusive on both ends: between(0, 4) is the engine's value modulo 5, so 0 to 4.
    int between(int lo, int hi) { return lo + int(m_engine() % quint64(hi - lo + 1)); }
    // The top 53 bits scaled into [0, 1), so this is true with probability p.
    bool chance(double p) { return double(m_engine() >> 11) * 0x1.0p-53 < p; }

private:
    std::mt19937_64 m_engine;
};

// The stop codes and names of a line's two ends, a being the outbound start.
struct Terminals {
    int a, b;
    const char16_t* nameA;
    const char16_t* nameB;
};

// Shared terminals: Terminal Central, Rodoviária and Centro serve more than
// one line, so itineraries start at the same stop.
Terminals terminalsOf(int line)
{
    switch (line) {
    case 101: return {1, 11, u"Terminal Central", u"Jardim América"};
    case 102: return {1, 12, u"Terminal Central", u"Vila Nova Esperança"};
    case 215: return {2, 13, u"Rodoviária", u"Campus Universitário"};
    case 230: return {3, 14, u"Centro", u"Distrito Industrial"};
    case 310: return {4, 15, u"Bairro Alto", u"Shopping Norte"};
    case 422: return {3, 16, u"Centro", u"Praça da Matriz"};
    case 507: return {5, 17, u"Terminal Sul", u"Parque das Águas"};
    case 640: return {3, 18, u"Centro", u"Aeroporto"};
    default: return {20 + line % 10, 30 + line % 10, u"Terminal", u"Ponto Final"};
    }
}

// The stops of a line's itinerary, terminals included: 12 to 30 of them.
// The first three middle stops are a corridor shared by the lines leaving
// the same terminal; the return runs the same street back but for one stop.
// A circular line's halves are different streets.
QList<int> itineraryStops(int line, bool outbound)
{
    const Terminals t = terminalsOf(line);
    const int middle = 10 + (line * 7) % 19;
    QList<int> out;
    for (int j = 0; j < middle; ++j)
        out.append(j < 3 ? 500 + t.a * 10 + j : line * 100 + j);
    if (!outbound && line == 422) {
        for (int j = 0; j < middle; ++j)
            out[j] = line * 100 + 50 + j;
    } else if (!outbound) {
        std::reverse(out.begin(), out.end());
        // The stop in the middle of the reversed list becomes line * 100 + 99, the one stop the
        // return does not share.
        out[middle / 2] = line * 100 + 99;
    }
    out.prepend(outbound ? t.a : t.b);
    out.append(outbound ? t.b : t.a);
    return out;
}

QDateTime momentOf(const QDate& date, int seconds)
{
    // Seconds past 86400 roll into the next date: 88200 on a date gives 00:30 of the following
    // day, in UTC.
    return QDateTime(date.addDays(seconds / 86400), QTime(0, 0).addSecs(seconds % 86400), Qt::UTC);
}

struct Ping {
    int vehicle;
    int at;   // seconds of the operating day
    int stop;
    // Seconds added to DDL_DHS to give DDL_DH.
    int dhOffset;
};

// One vehicle's day: garage runs, each trip over its stops with jitter,
// layover pings at the terminals, and the tracker's habits.
QList<Ping> vehiclePings(const PlannedVehicleDay& day, quint64 seed)
{
    Draws d(seed, quint64(day.date.toJulianDay()), quint64(day.vehicle));
    const int id = gpsIdOf(day.vehicle);
    QList<Ping> pings;
    // Every reading gets a DDL_DH offset of 0 to 4 s; one in 25 is followed, 5 to 40 s later, by a
    // reading with stop 0.
    auto add = [&](int at, int stop) {
        pings.append({id, at, stop, d.between(0, 4)});
        // A reading without a stop now and then.
        if (d.chance(0.04))
            pings.append({id, at + d.between(5, 40), 0, 0});
    };
    // A vehicle without trips leaves no passages, not even at the garage.
    if (day.trips.isEmpty())
        return pings;
    add(day.powerOn, kGarageStop);
    add(day.powerOn + d.between(60, 180), kGarageStop);
    // -1 marks the first trip, which gets a single terminal reading 200 to 500 s before it starts.
    // Later trips get repeated terminal readings from 90 to 200 s after the previous end, 120 to
    // 260 s apart, until 30 s before the start.
    int previousEnd = -1;
    for (const PlannedVehicleTrip& trip : day.trips) {
        const QList<int> stops = itineraryStops(trip.line, trip.outbound);
        // Waiting at the terminal: it is passed again and again.
        if (previousEnd >= 0)
            for (int t = previousEnd + d.between(90, 200); t < trip.start - 30; t += d.between(120, 260))
                add(t, stops.first());
        else
            add(trip.start - d.between(200, 500), stops.first());
        const int n = int(stops.size());
        const bool missLast = d.chance(0.01);
        for (int i = 0; i < n; ++i) {
            // Stops are spread evenly over the trip: with 16 stops and a 3000 s trip, stop 5 falls
            // 1000 s after the start. n is at least 12, so n - 1 is never zero; the product is
            // widened to qint64.
            int at = trip.start + int(qint64(trip.end - trip.start) * i / (n - 1));
            // Only middle stops get jitter of up to 20 s, a 4% chance of being skipped and a 1%
            // chance of a detour reading 25 s earlier. Terminals keep their exact times.
            if (i > 0 && i < n - 1) {
                at += d.between(-20, 20);
                if (d.chance(0.04))
                    continue;   // missed
                if (d.chance(0.01))
                    add(at - 25, kDetourStops[d.between(0, 4)]);
            }
            if (i == n - 1 && missLast)
                continue;
            add(at, stops[i]);
            if (d.chance(0.03))
                add(at + d.between(8, 30), stops[i]);   // read twice
        }
        previousEnd = trip.end;
    }
    add(day.powerOff - d.between(120, 300), kGarageStop);
    add(day.powerOff, kGarageStop);
    // Jitter, the extra readings and the layover readings can be out of time order; the stable
    // sort orders by time and keeps insertion order for equal times.
    std::stable_sort(pings.begin(), pings.end(), [](const Ping& a, const Ping& b) { return a.at < b.at; });
    return pings;
}

} // namespace

int gpsIdOf(int vehicleIndex)
{
    // Fleet index 0 is tracker 7001; the largest fleet stays below kSupportGpsId.
    return 7001 + vehicleIndex;
}

GpsGenerationSummary GpsGenerator::generate(const GpsGeneratorOptions& options) const
{
    GpsGenerationSummary summary;
    GeneratorOptions fleet = options.fleet;
    // The folder is not used here; it gets a value before the fleet options are validated.
    if (fleet.folder.isEmpty())
        fleet.folder = u"."_s;
    summary.error = GarageGenerator::validate(fleet);
    if (!summary.ok())
        return summary;
    if (options.out.isEmpty()) {
        summary.error = u"Informe o arquivo de saída."_s;
        return summary;
    }
    // The old tracking file is deleted so that CREATE TABLE runs on an empty database; the CSV is
    // truncated instead.
    QFile::remove(options.out);
    std::unique_ptr<QFile> csv;
    if (!options.csvFolder.isEmpty()) {
        QDir().mkpath(options.csvFolder);
        csv = std::make_unique<QFile>(QDir(options.csvFolder).filePath(u"dado_lido.csv"_s));
        if (!csv->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            summary.error = u"Não foi possível gravar %1: %2"_s.arg(csv->fileName(), csv->errorString());
            return summary;
        }
        csv->write("VEI_ID,DDL_DHS,DDL_DH,PTP_IDR\n");
    }

    db::ConnectionSettings s;
    s.protocol = u"sqlite"_s;
    s.database = options.out;
    db::Database file(s);
    try {
        file.open();
        file.exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS TEXT, DDL_DH TEXT, PTP_IDR INTEGER)"_s);
        // All rows go in inside one transaction; the two indexes are created only after the
        // commit, once the rows are in.
        db::Transaction tx(file);
        const QString stamp = u"yyyy-MM-dd HH:mm:ss"_s;
        // Each passage goes to SQLite and, when a CSV is open, to a Latin-1 CSV line with the same
        // values. DDL_DHS is the planned moment and DDL_DH that moment shifted by dhOffset.
        auto write = [&](const Ping& p, const QDate& date) {
            const QDateTime at = momentOf(date, p.at);
            const QString dhs = at.toString(stamp);
            const QString dh = at.addSecs(p.dhOffset).toString(stamp);
            auto q = file.prepare(u"INSERT INTO dado_lido (VEI_ID, DDL_DHS, DDL_DH, PTP_IDR) VALUES (:v, :s, :h, :p)"_s);
            q.bind(u":v"_s, p.vehicle).bind(u":s"_s, dhs).bind(u":h"_s, dh).bind(u":p"_s, p.stop).exec();
            if (csv)
                csv->write(u"%1,%2,%3,%4\n"_s.arg(p.vehicle).arg(dhs, dh).arg(p.stop).toLatin1());
            ++summary.passages;
        };
        // The date range is inclusive at both ends.
        for (QDate date = fleet.from; date <= fleet.to; date = date.addDays(1)) {
            for (const PlannedVehicleDay& day : plannedDay(fleet, date)) {
                for (const Ping& p : vehiclePings(day, fleet.seed))
                    write(p, date);
                ++summary.vehicleDays;
            }
            // A support vehicle at the garage, and a tracker no register knows.
            Draws d(fleet.seed, quint64(date.toJulianDay()), 77777);
            for (int k = 0; k < 12; ++k) {
                // Twelve support readings from 06:00, 25 minutes apart plus up to 600 s,
                // alternating between the garage (even k) and stop 1.
                write({kSupportGpsId, 6 * 3600 + k * 1500 + d.between(0, 600), k % 2 ? 1 : kGarageStop, 1}, date);
                write({kUnknownGpsId, 7 * 3600 + k * 900, itineraryStops(101, true).value(k), 2}, date);
            }
        }
        tx.commit();
        file.exec(u"CREATE INDEX dado_lido_dhs ON dado_lido (DDL_DHS)"_s);
        file.exec(u"CREATE INDEX dado_lido_dh ON dado_lido (DDL_DH)"_s);
        file.close();
    } catch (const db::Error& e) {
        // A database error ends generation with its text as the summary's error.
        summary.error = e.text();
    }
    return summary;
}

void GpsGenerator::writeRegisters(db::Database& database, const GpsGeneratorOptions& options,
                                  const QString& trackingFile) const
{
    GeneratorOptions fleet = options.fleet;
    const QList<PlannedLine> lines = plannedLines(fleet);
    // The vehicle list is taken from the plan of the first date.
    const QList<PlannedVehicleDay> vehicles = plannedDay(fleet, fleet.from);
    db::Transaction tx(database);
    // Binds each (name, value) pair through a fold expression and reports whether the query
    // returns any row.
    auto exists = [&](const QString& sql, auto&&... binds) {
        auto q = database.prepare(sql);
        (q.bind(binds.first, binds.second), ...);
        q.exec();
        return q.next();
    };
    for (const auto& [code, name] : {std::pair{1, u"Terminal"}, std::pair{2, u"Parada"}, std::pair{3, u"Garagem"}}) {
        if (!exists(u"SELECT T_COD FROM M2MTIPO WHERE T_COD = :c"_s, std::pair{u":c"_s, code}))
            database.prepare(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (:c, :d)"_s)
                .bind(u":c"_s, code)
                .bind(u":d"_s, QString::fromUtf16(name))
                .exec();
    }
    // Inserts a stop only when its code is missing, with the type in both P_CAT and P_TIP and the
    // name cut to 30 characters.
    auto stop = [&](int code, int type, const QString& name) {
        if (exists(u"SELECT P_COD FROM M2MPONTO WHERE P_COD = :c"_s, std::pair{u":c"_s, code}))
            return;
        database.prepare(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (:c, :t, :d, :t2)"_s)
            .bind(u":c"_s, code)
            .bind(u":t"_s, type)
            .bind(u":d"_s, name.left(30))
            .bind(u":t2"_s, type)
            .exec();
    };
    stop(kGarageStop, 3, u"Garagem"_s);
    for (int detour : kDetourStops)
        stop(detour, 2, u"Desvio %1"_s.arg(detour));
    for (const PlannedLine& l : lines) {
        const Terminals t = terminalsOf(l.code);
        for (bool outbound : {true, false}) {
            const QList<int> stops = itineraryStops(l.code, outbound);
            for (qsizetype k = 0; k < stops.size(); ++k) {
                const int s = stops[k];
                // Terminal codes get their names from terminalsOf; every other stop is registered
                // as "Parada" plus its code.
                if (s == t.a || s == t.b)
                    stop(s, 1, QString::fromUtf16(s == t.a ? t.nameA : t.nameB));
                else
                    stop(s, 2, u"Parada %1"_s.arg(s));
                if (!exists(u"SELECT LP_LIN FROM M2M_LINHA_PONTOS WHERE LP_LIN = :l AND LP_SEN = :s AND LP_SEQ = :q"_s,
                            std::pair{u":l"_s, l.code}, std::pair{u":s"_s, QString(outbound ? u"I"_s : u"V"_s)},
                            std::pair{u":q"_s, int(k + 1)}))
                    database.prepare(u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) "
                                     u"VALUES (:l, :s, :q, :p)"_s)
                        .bind(u":l"_s, l.code)
                        .bind(u":s"_s, outbound ? u"I"_s : u"V"_s)
                        .bind(u":q"_s, int(k + 1))
                        .bind(u":p"_s, s)
                        .exec();
            }
        }
        // Every model of the fleet runs the line; the shortest trip of the
        // day is well over ten minutes.
        database.prepare(u"UPDATE LINHAS SET L_TIPO1 = 'S', L_TIPO2 = 'S', L_TIPO3 = 'S', L_TIPO4 = 'S', "
                         u"L_TIPO5 = 'S', L_VIA_MIN = '00:10' WHERE L_CODM = :c"_s)
            .bind(u":c"_s, l.code)
            .exec();
    }
    QString integration;
    for (const PlannedVehicleDay& v : vehicles) {
        database.prepare(u"UPDATE MANCARRO SET C_GPS = :g WHERE C_COD = :c"_s)
            .bind(u":g"_s, gpsIdOf(v.vehicle))
            .bind(u":c"_s, v.fleetNumber)
            .exec();
        // The integration code comes from the first fleet vehicle found in MANCARRO; the support
        // vehicle is inserted under it.
        if (integration.isEmpty()) {
            auto q = database.prepare(u"SELECT C_EMP FROM MANCARRO WHERE C_COD = :c"_s);
            q.bind(u":c"_s, v.fleetNumber).exec();
            if (q.next())
                integration = q.text(u"C_EMP"_s);
        }
    }
    // With company code "001" the support vehicle is "AP001", with ticketing number 9001 and
    // tracker kSupportGpsId.
    const QString support = u"AP%1"_s.arg(fleet.companyCode);
    if (!exists(u"SELECT C_COD FROM MANCARRO WHERE C_COD = :c"_s, std::pair{u":c"_s, support}))
        database.prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_BIL, C_GPS, C_TFO, C_TFO2) "
                         u"VALUES (:e, :c, 9001, :g, 2, 0)"_s)
            .bind(u":e"_s, integration)
            .bind(u":c"_s, support)
            .bind(u":g"_s, kSupportGpsId)
            .exec();
    // Always updates parameter row '001', whatever companyCode holds, pointing it at trackingFile.
    database.prepare(u"UPDATE PROPARAM SET P_GPS_EMP = 2, P_GPS_PRO = 9, P_GPS_BAN = :b, P_GPS_FOR = 2, "
                     u"P_CAMPO = 0, P_FUSO = 'N', P_VIA_MIN = '00:05' WHERE P_EMP = '001'"_s)
        .bind(u":b"_s, trackingFile)
        .exec();
    tx.commit();
}

} // namespace demo
