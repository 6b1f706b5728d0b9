// Daily operational report benchmark: a generated month of trips for a
// fleet (300 vehicles by default), the month's departure schedules
// imported, then the report over the 31 days timed, side by side with the
// sqlite3 shell running one query grouped by PV_LIN, PV_SENT for the same
// counters.
//
//   daily_report_bench --db sqlite|postgresql|firebird [--vehicles 300]
//                      [--workdir DIR] [--repeat 5]
//
// PostgreSQL and Firebird use the test servers (ZARCOVIA_TEST_* variables);
// only the report is timed there.
#include "bench_databases.h"

#include "demo_data/garage_generator.h"
#include "demo_data/schedule_generator.h"
#include "planning/schedule_import.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/tqr_diario_operacional.h"
#include "schema/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Flushes after each line so that progress shows at once even when stdout is a pipe.
void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The report span; the "31 days" in the messages matches it.
const QDate kFirst(2024, 10, 1);
const QDate kLast(2024, 10, 31);

// Twelve trips a day per vehicle on its line, passengers and gratuities
// from a fixed pattern: the same rows on every engine.
qint64 writeTrips(db::Database& database, int vehicles, const QList<demo::DemoLineInfo>& lines)
{
    // All trips go in under one transaction, so each INSERT does not commit on its own.
    db::Transaction t(database);
    auto q = database.prepare(
        u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_DAT1, PV_HOR1, PV_DAT2, "
        u"PV_HOR2, PV_PASS, PV_SENT, PV_GRAT) VALUES ('001', :car, :dat, :hor, :seq, :lin, '0000000001', :dat1, "
        u":hor1, :dat2, :hor2, :pas, :sen, :gra)"_s);
    qint64 rows = 0;
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
        for (int v = 1; v <= vehicles; ++v) {
            const auto& line = lines.at(v % lines.size());
            // Line codes are zero-padded to five digits: 7 becomes "00007".
            const QString lin = u"%1"_s.arg(line.code, 5, 10, QChar(u'0'));
            for (int s = 1; s <= 12; ++s) {
                // Trips are 75 minutes apart, shifted by v modulo 30. For v=31 and s=1: 300+75+1 =
                // 376 minutes, "06:16:00". The latest is 300+900+29 = 1229 minutes, 20:29, so
                // every time stays within the day.
                const int start = 5 * 60 + s * 75 + v % 30;
                const QString hor = u"%1:%2:00"_s.arg(start / 60, 2, 10, QChar(u'0')).arg(start % 60, 2, 10, QChar(u'0'));
                // Passengers range from 20 to 79. For v=1, s=1 on day 1: (7+13+1) % 60 = 21, which
                // gives 41 passengers and 41/9 = 4 gratuities.
                const int pax = 20 + (v * 7 + s * 13 + d.day()) % 60;
                // Vehicle codes are zero-padded to ten digits.
                q.bind(u":car"_s, u"%1"_s.arg(v, 10, 10, QChar(u'0')))
                    .bind(u":dat"_s, d)
                    .bind(u":hor"_s, u"05:00:00"_s)
                    .bind(u":seq"_s, s)
                    .bind(u":lin"_s, lin)
                    .bind(u":dat1"_s, d)
                    .bind(u":hor1"_s, hor)
                    .bind(u":dat2"_s, d)
                    .bind(u":hor2"_s, hor)
                    .bind(u":pas"_s, pax)
                    .bind(u":sen"_s, s % 2 ? u"I"_s : u"V"_s)
                    .bind(u":gra"_s, pax / 9)
                    .exec();
                // The total is days × vehicles × 12; the default 300 vehicles gives 31 × 300 × 12
                // = 111,600.
                ++rows;
            }
        }
    t.commit();
    return rows;
}

// The upper median: {1,2,3,4} gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Returns the argument after the flag. If the flag is absent, or is the last argument, the
    // fallback is used instead.
    auto option = [&args](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    bool ok = false;
    const db::Dialect dialect = bench::dialectFromOption(option(u"--db"_s, u"sqlite"_s), &ok);
    if (!ok) {
        say(u"--db sqlite|postgresql|firebird"_s);
        return 64;
    }
    const int vehicles = option(u"--vehicles"_s, u"300"_s).toInt();
    // At least one run, so min_element below never sees an empty vector.
    const int repeat = std::max(1, option(u"--repeat"_s, u"5"_s).toInt());
    // The temporary folder is removed when main returns. With --workdir, the files stay in the
    // given folder.
    QTemporaryDir temp;
    const QString work = option(u"--workdir"_s, temp.path());
    QDir().mkpath(work);

    try {
        bench::BenchDatabases dbs(dialect, work);
        if (const QString why = dbs.unavailable(); !why.isEmpty()) {
            say(why);
            return 1;
        }
        // create() drops any earlier "daily" database, and then prepare() fills the new one.
        dbs.create(u"daily"_s);
        demo::GeneratorOptions registers;
        registers.folder = QDir(work).filePath(u"garagem"_s);
        registers.from = kFirst;
        registers.to = kLast;
        registers.vehicles = vehicles;
        // A fixed seed gives the same registers on every run and every engine.
        registers.seed = 1;
        dbs.prepare(u"daily"_s, registers);

        db::Database database(dbs.settings(u"daily"_s), schema::builtInCatalog());
        database.open();
        const demo::ScheduleGenerator schedules;
        const demo::ScheduleGenerator::Options so{QDir(work).filePath(u"programacao"_s), 1};
        // The schedule files are generated under the work folder before their registers are
        // written into the open database.
        schedules.generate(so);
        schedules.writeRegisters(database, so);

        session::Session session;
        {
            // If there is no company row, the name and integration code stay empty.
            auto q = database.prepare(u"SELECT ET_DESC1, ET_INT FROM EMPRESAS_TRANSPORTE WHERE ET_COD = 1"_s);
            q.exec();
            if (q.next()) {
                session.companyName = q.text(u"ET_DESC1"_s);
                session.integrationCompanyCode = q.text(u"ET_INT"_s);
            }
        }
        session.companyCode = u"001"_s;

        QElapsedTimer timer;
        timer.start();
        core::SilentFeedback quiet;
        // Each day is imported on its own with the lines for that day's type; all 31 imports count
        // towards the time reported.
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            planning::ScheduleImport::Options o{session.integrationCompanyCode, session.companyName, d, false};
            planning::ScheduleImport(database, o).run(planning::scheduleLines(database, planning::dayType(d, false)),
                                                      quiet);
        }
        say(u"schedules of 31 days imported in %1 s"_s.arg(timer.elapsed() / 1000.0, 0, 'f', 1));
        timer.restart();
        const qint64 trips = writeTrips(database, vehicles, demo::demoLines());
        say(u"%1 trips written in %2 s"_s.arg(trips).arg(timer.elapsed() / 1000.0, 0, 'f', 1));

        const session::LineCache cache;
        const reports::ReportContext context{database, session, cache};
        reports::Tqr_diario_operacional layout(context);
        const reports::Tqr_diario_operacional::Criteria c{kLast, kFirst, kLast, {}, true};
        std::vector<double> reportMs;
        int printed = 0;
        // Every repeat rebuilds the whole report and only build() is timed. The band count printed
        // comes from the last run.
        for (int i = 0; i < repeat; ++i) {
            timer.restart();
            const report::Report r = layout.build(c);
            // nsecsElapsed gives sub-millisecond precision, which elapsed() does not.
            reportMs.push_back(timer.nsecsElapsed() / 1e6);
            printed = int(r.bands.size());
        }
        // Closed before the shell runs, so no connection of this process is open on the file while
        // sqlite3 reads it.
        database.close();
        say(u"report over 31 days: best %1 ms, median %2 ms (%3 bands)"_s
                .arg(*std::min_element(reportMs.begin(), reportMs.end()), 0, 'f', 1)
                .arg(median(reportMs), 0, 'f', 1)
                .arg(printed));

        if (dialect == db::Dialect::SQLite) {
            // The same company and dates as the report, in a single grouped query over PROVIAGE.
            const QString sql = u"SELECT PV_LIN, PV_SENT, COUNT(*), SUM(PV_PASS), SUM(PV_GRAT) FROM PROVIAGE "
                                u"WHERE PV_EMP = '001' AND PV_DAT >= '2024-10-01' AND PV_DAT <= '2024-10-31' "
                                u"GROUP BY PV_LIN, PV_SENT;"_s;
            std::vector<double> shellMs;
            for (int i = 0; i < repeat; ++i) {
                QProcess p;
                timer.restart();
                // Each run starts a new sqlite3 process, so process start-up is part of the shell
                // time.
                p.start(u"sqlite3"_s, {dbs.location(u"daily"_s), sql});
                p.waitForFinished(-1);
                shellMs.push_back(timer.nsecsElapsed() / 1e6);
                if (p.exitCode() != 0) {
                    say(u"sqlite3 failed: "_s + QString::fromUtf8(p.readAllStandardError()));
                    return 1;
                }
            }
            const double best = *std::min_element(shellMs.begin(), shellMs.end());
            say(u"sqlite3 shell, one grouped query: best %1 ms, median %2 ms"_s.arg(best, 0, 'f', 1)
                    .arg(median(shellMs), 0, 'f', 1));
            // Best against best: a 12.0 ms report and a 4.0 ms shell run give "3.00x".
            say(u"ratio report / shell (best): %1x"_s.arg(*std::min_element(reportMs.begin(), reportMs.end()) / best,
                                                          0, 'f', 2));
        }
        // Reached only on success; after an error, the database is left in place.
        dbs.drop(u"daily"_s);
    } catch (const db::Error& e) {
        say(u"database error: "_s + e.text());
        return 1;
    } catch (const std::exception& e) {
        say(u"error: "_s + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
