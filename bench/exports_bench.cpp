// Speed and memory of the planning exports on SQLite, against what the
// sqlite3 shell takes to write the same query's rows to a file, and of the
// passenger list against a plain pass that writes one line per "002"
// record of the same garage files.
//
//   exports_bench [WORK_FOLDER]     (default: a temporary folder)

#include "demo_data/garage_generator.h"
#include "garage_import/garage_finder.h"
#include "planning/exports/detailed_trips.h"
#include "planning/exports/passenger_list.h"
#include "planning/exports/trip_export.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "schema/catalog.h"
#include "schema/init_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns the number after `key` in /proc/self/status, or -1 when the file cannot be opened or has
// no such line. The kernel gives these sizes in kB, and the key includes its colon: "VmRSS:"
// yields the resident size now and "VmHWM:" its peak so far.
long vmKb(const char* key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Best of three, in milliseconds.
double best(const std::function<void()>& run)
{
    // Starts far above any real time, so the first run always replaces it. Keeping the minimum of
    // three runs drops runs slowed by cold caches or other load on the machine.
    double b = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        b = std::min(b, double(t.nsecsElapsed()) / 1e6);
    }
    return b;
}

// Fills LINHAS with 40 lines (codes 101 to 140) and PROVIAGE with 16 trips per vehicle per day,
// all under company "001" and all in one transaction. The default 300 vehicles over 30 days give
// 144,000 trips.
void fillTrips(db::Database& db, int vehicles, QDate from, int days)
{
    db.begin();
    for (int l = 1; l <= 40; ++l) {
        auto q = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2) VALUES (:c, :c2, :d1, :d2)"_s);
        q.bind(u":c"_s, 100 + l).bind(u":c2"_s, 100 + l).bind(u":d1"_s, u"Linha %1"_s.arg(l))
            .bind(u":d2"_s, QString::number(100 + l)).exec();
    }
    auto q = db.prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, "
                        u"PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT) VALUES (:emp, :car, "
                        u":dat, :hor, :seq, :lin, :mot, :cob, :dat1, :hor1, :dat2, :hor2, :chor, :pass, :sent, :grat)"_s);
    for (int d = 0; d < days; ++d) {
        const QDate day = from.addDays(d);
        for (int v = 1; v <= vehicles; ++v) {
            // The car number is 1000 + v zero-filled to ten digits, so vehicle 1 is "0000001001".
            const QString car = u"%1"_s.arg(1000 + v, 10, 10, QChar(u'0'));
            // Each vehicle keeps one line, 101 + v % 40 zero-filled to five digits. Vehicle 1 runs
            // "00102", vehicle 39 runs "00140", and vehicle 40 wraps round to "00101".
            const QString line = u"%1"_s.arg(101 + v % 40, 5, 10, QChar(u'0'));
            for (int s = 1; s <= 16; ++s) {
                // Departures are an hour apart from 05:00, shifted by v % 60 minutes. Vehicle 1's
                // first trip leaves 18,060 s after midnight (05:01:00) and its sixteenth at
                // 20:01:00. Each trip arrives 3,000 s (50 minutes) after it leaves.
                const int dep = 5 * 3600 + (s - 1) * 3600 + v % 60 * 60;
                auto hms = [](int x) {
                    return u"%1:%2:%3"_s.arg(x / 3600, 2, 10, QChar(u'0')).arg(x / 60 % 60, 2, 10, QChar(u'0'))
                        .arg(x % 60, 2, 10, QChar(u'0'));
                };
                // Odd sequences are bound as "I" and even ones as "V". Passengers run from 20 to
                // 79 and PV_GRAT from 0 to 6, both derived from v + s.
                q.bind(u":emp"_s, u"001"_s).bind(u":car"_s, car).bind(u":dat"_s, day).bind(u":hor"_s, u"05:00:00"_s)
                    .bind(u":seq"_s, s).bind(u":lin"_s, line).bind(u":mot"_s, u"0000100%1"_s.arg(v % 1000, 3, 10, QChar(u'0')))
                    .bind(u":cob"_s, u"0000200%1"_s.arg(v % 1000, 3, 10, QChar(u'0'))).bind(u":dat1"_s, day)
                    .bind(u":hor1"_s, hms(dep)).bind(u":dat2"_s, day).bind(u":hor2"_s, hms(dep + 3000))
                    .bind(u":chor"_s, u"00:50:00"_s).bind(u":pass"_s, 20 + (v + s) % 60)
                    .bind(u":sent"_s, s % 2 ? u"I"_s : u"V"_s).bind(u":grat"_s, (v + s) % 7);
                q.exec();
            }
        }
    }
    db.commit();
}

// Times the sqlite3 shell (best of three) writing the query's rows, space-separated, into `out`.
// Each run includes starting the process and opening the database, and waits with no time limit.
double shellMs(const QString& dbPath, const QString& sql, const QString& out)
{
    return best([&] {
        QProcess p;
        p.start(u"sqlite3"_s, {u"-separator"_s, u" "_s, dbPath, u".output "_s + out, sql});
        p.waitForFinished(-1);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    QDir().mkpath(work);
    const QString dbPath = work + u"/exports_bench.db"_s;
    // Removing the file first makes each run start from a new database, so trips from an earlier
    // run cannot add to the counts.
    QFile::remove(dbPath);
    db::ConnectionSettings settings;
    settings.protocol = u"sqlite"_s;
    settings.database = dbPath;
    db::Database db(settings, schema::builtInCatalog());
    db.open();
    core::SilentFeedback quiet;
    schema::initDb(db, quiet, {});
    const QDate from(2024, 10, 1);
    const int vehicles = 300, days = 30;
    fillTrips(db, vehicles, from, days);
    const QString out = work + u"/out"_s;
    QDir().mkpath(out);
    std::printf("trips %d (%d vehicles x %d days x 16)\n", vehicles * days * 16, vehicles, days);

    // Resident size before any export runs; it is printed at the end, next to the figure each
    // export leaves.
    const long rssStart = vmKb("VmRSS:");
    planning::TripExportRequest r;
    r.companyCode = u"001"_s;
    r.companyName = u"BENCH"_s;
    r.from = from;
    r.to = from.addDays(days - 1);
    r.folder = out;
    const QString where = u"FROM PROVIAGE WHERE PV_EMP = '001' AND PV_DAT >= '%1' AND PV_DAT <= '%2'"_s.arg(
        r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate));
    const QString columns = u"SELECT PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, "
                            u"PV_HOR2, PV_CHOR, PV_PASS, PV_GRAT, PV_SENT "_s;
    struct Row {
        const char* name;
        planning::Layout layout;
        QString order;
    } rows[] = {{"wplex", planning::Layout::Wplex, u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s},
                {"mas", planning::Layout::Mas, u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s}};
    // Each layout is timed through runTripExport, and then against the shell reading the same PV_
    // columns for the same company and period in that row's order. A ratio above 1 means the
    // export took longer than the shell.
    for (const Row& row : rows) {
        r.layout = row.layout;
        const double ours = best([&] { planning::runTripExport(db, r, quiet); });
        const double shell = shellMs(dbPath, columns + where + u" ORDER BY "_s + row.order, out + u"/shell.txt"_s);
        std::printf("%-10s %8.1f ms   sqlite3 shell %8.1f ms   ratio %.2f   rss %ld kB\n", row.name, ours, shell,
                    ours / shell, vmKb("VmRSS:"));
    }
    {
        planning::DetailedTripsRequest d;
        d.companyCode = u"001"_s;
        d.integrationCode = u"001"_s;
        d.from = r.from;
        d.to = r.to;
        d.folder = out;
        // The detailed-trips export is compared with the shell reading the same rows ordered by
        // car, date, time and sequence.
        const double ours = best([&] { planning::runDetailedTrips(db, d, quiet); });
        const double shell =
            shellMs(dbPath, columns + where + u" ORDER BY PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s, out + u"/shell.txt"_s);
        std::printf("%-10s %8.1f ms   sqlite3 shell %8.1f ms   ratio %.2f   rss %ld kB\n", "recviage", ours, shell,
                    ours / shell, vmKb("VmRSS:"));
    }
    std::printf("rss before the exports %ld kB\n", rssStart);

    // The passenger list over 100 vehicles x 30 days of garage files.
    demo::GeneratorOptions g;
    g.folder = work + u"/garage"_s;
    g.from = from;
    g.to = from.addDays(days - 1);
    g.vehicles = 100;
    g.seed = 1;
    const demo::GenerationSummary generated = demo::GarageGenerator().generate(g);
    demo::GarageGenerator().writeRegisters(db, g);
    planning::PassengerListRequest p;
    p.companyCode = u"001"_s;
    p.garageFolder = g.folder;
    p.from = g.from;
    p.to = g.to;
    p.outFolder = out;
    // `lines` and `records` keep the figures of the last of the three runs.
    qint64 lines = 0;
    const double ours = best([&] {
        // When writePassengerList returns nothing, `lines` keeps its earlier value.
        if (auto list = planning::writePassengerList(db, p, quiet))
            lines = list->lines;
    });
    qint64 records = 0;
    // The plain pass lists the same garage files, keeps each line that starts with "002", and
    // writes its first 60 bytes followed by CRLF. Flushing the buffer once it passes 64 KiB gives
    // a floor for the cost of reading and writing those records.
    const double plain = best([&] {
        records = 0;
        QFile sink(out + u"/plain.txt"_s);
        sink.open(QIODevice::WriteOnly);
        QByteArray buffer;
        for (const garage::FoundFile& f : garage::findGarageFiles(g.folder, g.from, g.to, false)) {
            QFile in(f.path);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            io::LineReader reader(in);
            while (reader.next()) {
                const QByteArrayView line = reader.line();
                // Lines shorter than three bytes cannot carry the record type and are skipped.
                if (line.size() >= 3 && line.first(3) == "002") {
                    ++records;
                    buffer += line.first(std::min<qsizetype>(line.size(), 60));
                    buffer += "\r\n";
                    if (buffer.size() > 65536) {
                        sink.write(buffer);
                        buffer.clear();
                    }
                }
            }
        }
        // Writes whatever stayed under the flush size after the last file.
        sink.write(buffer);
    });
    std::printf("%-10s %8.1f ms   plain pass    %8.1f ms   ratio %.2f   (%lld lines of %lld records, %d files)   "
                "rss %ld kB\n",
                "passengers", ours, plain, ours / plain, (long long)lines, (long long)records,
                int(generated.files.size()), vmKb("VmRSS:"));
    // VmHWM is the peak resident size of the whole process, covering the fill, the exports and
    // both passenger passes.
    std::printf("peak rss %ld kB\n", vmKb("VmHWM:"));
    return 0;
}
