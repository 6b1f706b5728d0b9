// Investigative analysis benchmark: a month of card uses of a whole fleet,
// built once in SQL and kept, then "&Processar" timed against the engine's
// own scan of the same rows (the plain queries the criteria stand on, run by
// the sqlite3 shell or psql with the output thrown away), warm and
// interleaved.
//
//   investigation_bench --db sqlite|postgresql [--vehicles 300] [--days 30]
//                       [--per-day 2000] [--workdir DIR] [--rounds 3]
//                       [--no-memory]
//
// The month is rows the way the garage import leaves them (company 001,
// 2024-03-01 on): each vehicle takes `per-day` uses a day, most of them by
// its own regular riders, with the applications, crews, time-outs and
// rejections the criteria look at. The database is named after the volume
// and reused while it holds the rows. Memory: the run again in a child
// process over a week and over the month (VmHWM).
#include "bench_common.h"
#include "bench_databases.h"

#include "investigation/investigation.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// First day of the month; the fill SQL also spells it as the literal '2024-03-01', so the two must
// change together.
const QDate First(2024, 3, 1);

struct Volume {
    // The defaults give 300 × 30 × 2000 = 18,000,000 card uses.
    int vehicles = 300, days = 30, perDay = 2000;
    qint64 uses() const { return qint64(vehicles) * days * perDay; }
    // With the defaults this is "invest_300x30x2000". Each size gets its own database, and the
    // same size finds and reuses the one already built.
    QString name() const { return u"invest_%1x%2x%3"_s.arg(vehicles).arg(days).arg(perDay); }
};

// Per dialect: zero-filled text, a day from the first, and the integers.
struct Spell {
    // Selects the SQLite or PostgreSQL spelling in each method; any dialect other than SQLite
    // takes the PostgreSQL branch.
    db::Dialect d;
    QString pad(const QString& expr, int width) const
    {
        // Concatenated: a format's "%0…" must not meet QString::arg.
        const QString w = QString::number(width);
        return d == db::Dialect::SQLite ? u"printf('%0"_s + w + u"d', "_s + expr + u')'
                                        : u"lpad(CAST("_s + expr + u" AS TEXT), "_s + w + u", '0')"_s;
    }
    // `offset` is an SQL expression in days counted from 2024-03-01; an offset of 2 gives
    // 2024-03-03 in both dialects.
    QString day(const QString& offset) const
    {
        return d == db::Dialect::SQLite ? u"date('2024-03-01', '+' || (%1) || ' days')"_s.arg(offset)
                                        : u"(DATE '2024-03-01' + CAST(%1 AS INTEGER))"_s.arg(offset);
    }
    // Splits seconds of the day into three zero-padded parts joined by ':'; for example 35013
    // gives 09:43:33. Hours are not wrapped at 24.
    QString clock(const QString& seconds) const
    {
        return pad(u"(%1) / 3600"_s.arg(seconds), 2) + u" || ':' || "_s + pad(u"((%1) / 60) % 60"_s.arg(seconds), 2)
               + u" || ':' || "_s + pad(u"(%1) % 60"_s.arg(seconds), 2);
    }
    // Rows 0 .. n-1 as column I.
    QString series(qint64 n) const
    {
        // SQLite gets the rows from a recursive CTE named s, given as a prefix to the statement;
        // PostgreSQL gets nothing here because from() supplies generate_series. Use both with the
        // same n.
        return d == db::Dialect::SQLite
                   ? u"WITH RECURSIVE s(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM s WHERE I < %1) "_s.arg(n - 1)
                   : QString();
    }
    QString from(qint64 n) const
    {
        return d == db::Dialect::SQLite ? u"s"_s : u"generate_series(0, %1) AS s(I)"_s.arg(n - 1);
    }
    // Paired with tail(): rows that clash with a key are dropped rather than failing the whole
    // statement, so refilling keeps what is there.
    QString insert() const { return d == db::Dialect::SQLite ? u"INSERT OR IGNORE INTO "_s : u"INSERT INTO "_s; }
    QString tail() const { return d == db::Dialect::SQLite ? QString() : u" ON CONFLICT DO NOTHING"_s; }
};

// The month's uses, time-outs and rejections, each in one statement.
void fill(db::Database& db, const Volume& v)
{
    // The fleet's uses for one day: 300 × 2000 = 600,000 with the defaults.
    const Spell s{db.dialect()};
    const qint64 perDay = qint64(v.vehicles) * v.perDay;
    // I: day = I / perDay; vehicle = (I % perDay) / per-day; k = its use of the day.
    const QString day = u"(I / %1)"_s.arg(perDay);
    // Worked example with the defaults: I = 1,234,567 gives day 2, remainder 34,567, vehicle 17
    // and k 567. Then secs = 18000 + 567 × 30 + 17 % 7 = 35013, which is 09:43:33 on 2024-03-03.
    const QString veh = u"((I % %1) / %2)"_s.arg(perDay).arg(v.perDay);
    const QString k = u"(I % %1)"_s.arg(v.perDay);
    const QString h = u"(((I + 1) * 2654435761 + %1 * 97) % 1000003)"_s.arg(veh);
    // A vehicle's uses are spaced evenly from 05:00:00 over 60,000 seconds (up to 21:40), shifted
    // by veh % 7 seconds.
    const QString secs = u"(18000 + %1 * (60000 / %2) + %3 % 7)"_s.arg(k).arg(v.perDay).arg(veh);
    // Seven in ten are the bus's regulars, one in a hundred its lent card.
    const QString card = u"(CASE WHEN %1 % 100 = 99 THEN 5000000 + %2 WHEN %1 % 10 < 7 THEN %2 * 600 + %1 % 600 "
                         u"ELSE 1000000 + %1 % 400000 END)"_s.arg(h, veh);
    // In the card CASE above, h % 100 = 99 is tested first, and that residue ends in 9, so a lent
    // card never falls into the regulars' branch. Regular cards take veh × 600 to veh × 600 + 599,
    // which stays below the shared pool at 1,000,000 while veh is at most 1665. Applications
    // follow bands of h % 100: 24 take 100, 30 take 400, 14 take 499, and the smaller bands share
    // the remaining 32.
    const QString apl = u"(CASE WHEN %1 % 100 < 24 THEN 100 WHEN %1 % 100 < 54 THEN 400 WHEN %1 % 100 < 68 THEN 499 "
                        u"WHEN %1 % 100 < 77 THEN 800 WHEN %1 % 100 < 82 THEN 600 WHEN %1 % 100 < 84 THEN 613 "
                        u"WHEN %1 % 100 < 88 THEN 700 WHEN %1 % 100 < 92 THEN 710 WHEN %1 % 100 < 97 THEN 900 "
                        u"ELSE 610 END)"_s.arg(h);
    // Two crews a vehicle: the first half of its day's uses go to crew veh × 2, the second half to
    // veh × 2 + 1. With 2000 a day, k = 999 gives 1998 / 2000 = 0 and k = 1000 gives 1.
    const QString crew = u"(%1 * 2 + (%2 * 2) / %3)"_s.arg(veh, k).arg(v.perDay);
    // Builds all uses in one INSERT … SELECT. Vehicles are numbered from 0000001001, every third
    // vehicle has no conductor, there are 40 lines (00100 to 00139), and direction alternates I/V
    // with k. PU_TSN counts a vehicle's uses across the month from 1 and wraps after 65,000; day
    // 3, k 500 gives 6501.
    db.exec(s.series(v.uses()) + s.insert()
            + u"PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_MOT, PU_COB, PU_APL, PU_LIN, PU_SEN, PU_TSN, "
              u"PU_VLR, PU_LOG) SELECT '001', "_s
            + s.day(day) + u", "_s + s.clock(secs) + u", "_s + s.pad(card, 16) + u", "_s + s.pad(veh + u" + 1001"_s, 10)
            + u", "_s + s.pad(crew + u" + 100000"_s, 10) + u", "_s
            + u"CASE WHEN "_s + veh + u" % 3 = 0 THEN '0000000000' ELSE "_s + s.pad(crew + u" + 200000"_s, 10)
            + u" END, "_s + apl + u", "_s + s.pad(u"100 + "_s + veh + u" % 40"_s, 5) + u", CASE WHEN "_s + k
            + u" % 2 = 0 THEN 'I' ELSE 'V' END, ("_s + day + u" * "_s + QString::number(v.perDay) + u" + "_s + k
            + u") % 65000 + 1, 4.5, "_s + s.day(day) + u" FROM "_s + s.from(v.uses()) + s.tail());
    // Ten time-outs a vehicle-day, most by its operators' cards.
    const qint64 outs = qint64(v.vehicles) * v.days * 10;
    const QString oveh = u"((I / 10) % %1)"_s.arg(v.vehicles), oday = u"(I / (10 * %1))"_s.arg(v.vehicles);
    db.exec(s.series(outs) + s.insert()
            + u"PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, T_CARTAO, T_SWI, T_LOG) "
              u"SELECT '001', "_s
            + s.pad(oveh + u" + 1001"_s, 10) + u", "_s + s.day(oday) + u", "_s + s.clock(u"20000 + (I % 10) * 4000"_s)
            + u", 100, '00100', '0000100000', '0000200000', "_s
            + s.pad(u"CASE WHEN I % 4 = 0 THEN 1000000 + I % 400000 ELSE 9000000 + "_s + oveh + u" * 3 + I % 3 END"_s, 16)
            + u", ' ', "_s + s.day(oday) + u" FROM "_s + s.from(outs) + s.tail());
    // Fifteen rejections a vehicle-day, a few cards again and again.
    const qint64 rejections = qint64(v.vehicles) * v.days * 15;
    // Fifteen a vehicle-day, 2500 s apart from 05:33:20. Every third rejection carries the
    // vehicle's own card 8000000 + rveh, which therefore repeats five times a day. The error code
    // cycles through six values by I % 6.
    const QString rveh = u"((I / 15) % %1)"_s.arg(v.vehicles), rday = u"(I / (15 * %1))"_s.arg(v.vehicles);
    db.exec(s.series(rejections)
            + u"INSERT INTO PROREJEI (R_EMP, R_CAR, R_DAT, R_HOR, R_APL, R_LIN, R_MOT, R_COB, R_CARTAO, R_ERRO, R_LOG) "
              u"SELECT '001', "_s
            + s.pad(rveh + u" + 1001"_s, 10) + u", "_s + s.day(rday) + u", "_s + s.clock(u"20000 + (I % 15) * 2500"_s)
            + u", 499, '00100', '0000100000', '0000200000', "_s
            + s.pad(u"CASE WHEN I % 3 = 0 THEN 8000000 + "_s + rveh + u" ELSE 1000000 + (I * 7919) % 400000 END"_s, 16)
            + u", CASE I % 6 WHEN 0 THEN 12 WHEN 1 THEN 34 WHEN 2 THEN 126 WHEN 3 THEN 78 WHEN 4 THEN 80 ELSE 5 END, "_s
            + s.day(rday) + u" FROM "_s + s.from(rejections));
}

qint64 countOf(db::Database& db, const QString& table)
{
    // N is read by name, so the alias must stay.
    auto q = db.prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
    q.exec();
    // 0 when no row comes back.
    return q.next() ? q.integer(u"N"_s) : 0;
}

// The thresholds a realistic audit uses.
QList<registers::Criterion> criteria(bool heavy)
{
    QList<registers::Criterion> all;
    // One criterion per row, 1 through CriteriaCount, ticked or not.
    for (int seq = 1; seq <= investigation::CriteriaCount; ++seq) {
        registers::Criterion c;
        c.seq = seq;
        // Normal runs tick rows 1-8; heavy runs tick only row 1.
        c.used = heavy ? seq == 1 : seq <= 8;
        // Normal runs set 1 → 8, 2 → 2, 3-4 → 60, 5-8 → 3 and 4 on the unticked rest; heavy runs
        // set row 1 to 3 and every other row to 0.
        c.quantity = heavy ? (seq == 1 ? 3 : 0) : seq == 1 ? 8 : seq == 2 ? 2 : seq <= 4 ? 60 : seq <= 8 ? 3 : 4;
        all << c;
    }
    return all;
}

// Wall time in ms of one investigation of company 001 from First through `to`, building the
// criteria included. A failed result becomes a runtime_error carrying the engine's text, which
// main reports. Counts are copied only when a pointer is given, so timed rounds skip the copy.
double runEngine(db::Database& db, const QDate& to, bool heavy, investigation::Counts* counts = nullptr)
{
    // Keeps progress reports out of the timed work.
    core::SilentFeedback quiet;
    QElapsedTimer t;
    t.start();
    const auto result = investigation::Investigation({u"001"_s, First, to}, criteria(heavy)).run(db, quiet);
    if (!result.ok)
        throw std::runtime_error(result.error.toStdString());
    if (counts)
        *counts = result.counts;
    return t.nsecsElapsed() / 1e6;
}

// The plain queries the criteria stand on, for the shell.
QString scanScript(const QDate& to, bool sqlite)
{
    // Inclusive at both ends, with the date written in ISO form.
    const QString period = u"PU_EMP = '001' AND PU_DAT BETWEEN '2024-03-01' AND '%1'"_s.arg(to.toString(Qt::ISODate));
    QStringList q;
    // The same grouping by card and application, once per day, once per driver and once per
    // conductor.
    for (const QString& by : {u"PU_DAT"_s, u"PU_MOT"_s, u"PU_COB"_s})
        q << u"SELECT %1, PU_CAR, PU_APL, COUNT(*) FROM PROUTILI WHERE %2 GROUP BY %1, PU_CAR, PU_APL;"_s.arg(by, period);
    q << u"SELECT * FROM PROUTILI WHERE %1 ORDER BY PU_CAR, PU_DAT, PU_HOR;"_s.arg(period);
    // Time-outs and rejections are counted per card over the same period.
    q << u"SELECT T_CARTAO, COUNT(*) FROM PROTIMEO WHERE T_EMP = '001' AND T_DAT BETWEEN '2024-03-01' AND '%1' "
         u"GROUP BY T_CARTAO;"_s.arg(to.toString(Qt::ISODate));
    q << u"SELECT R_CARTAO, COUNT(*) FROM PROREJEI WHERE R_EMP = '001' AND R_DAT BETWEEN '2024-03-01' AND '%1' "
         u"GROUP BY R_CARTAO;"_s.arg(to.toString(Qt::ISODate));
    // For psql, \o sends query results to /dev/null; sqlite3's output is discarded by runShell's
    // null output device.
    return (sqlite ? QString() : u"\\o /dev/null\n"_s) + q.join(u'\n') + u'\n';
}

// Row 1 at 3 and its categories at 0, written by one plain INSERT … SELECT
// per row, as a person would write them by hand.
QString heavyScript(const QDate& to, bool sqlite)
{
    const QString d2 = to.toString(Qt::ISODate);
    const QString period = u"PU_EMP = '001' AND PU_DAT BETWEEN '2024-03-01' AND '%1'"_s.arg(d2);
    const QString head = sqlite ? u"INSERT OR IGNORE INTO"_s : u"INSERT INTO"_s;
    const QString tail = sqlite ? u";"_s : u" ON CONFLICT DO NOTHING;"_s;
    // Emptying the table first gives every round the same work rather than a growing table.
    QStringList q{u"DELETE FROM PROTEMP_INVEST;"_s};
    // Inserts every use of each (day, card) that had more than n uses of one application that day,
    // within the application filter. Arguments fill in order: head and d2 take %1 and %2, seq %3,
    // period and filter %4 and %5, n %6 and tail %7.
    const auto one = [&](int seq, const QString& applications, int n) {
        // An empty list selects every application but 100.
        const QString filter = applications.isEmpty() ? u"PU_APL <> 100"_s : u"PU_APL IN (%1)"_s.arg(applications);
        q << u"%1 PROTEMP_INVEST SELECT u.PU_EMP, '2024-03-01', '%2', %3, u.PU_CAR, u.PU_TSN, u.PU_DAT, u.PU_HOR, "
             u"u.PU_VEI, u.PU_LIN, u.PU_MOT, u.PU_COB, u.PU_SEN, u.PU_APL FROM PROUTILI u JOIN (SELECT DISTINCT "
             u"PU_DAT AS FD, PU_CAR AS FC FROM PROUTILI WHERE %4 AND %5 GROUP BY PU_DAT, PU_CAR, PU_APL HAVING "
             u"COUNT(*) > %6) f ON u.PU_DAT = f.FD AND u.PU_CAR = f.FC WHERE u.PU_EMP = '001'%7"_s.arg(head, d2)
                 .arg(seq)
                 .arg(period, filter)
                 .arg(n)
                 .arg(tail);
    };
    // Row 1: a threshold of 3 over all applications but 100.
    one(1, {}, 3);
    for (const investigation::Category& c : investigation::categories())
        one(c.seq, c.applications, 0);
    return (sqlite ? QString() : u"\\o /dev/null\n"_s) + q.join(u'\n') + u'\n';
}

// Feeds a whole script to the sqlite3 shell on the database file, or to psql in quiet mode, and
// returns wall ms. The clock starts before the process does, so start-up and connection are
// included. Any text on stderr counts as failure, like a non-zero exit.
double runShell(const bench::BenchDatabases& dbs, const QString& name, const QString& script)
{
    QProcess p;
    if (dbs.dialect() == db::Dialect::SQLite) {
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(u"sqlite3"_s, {dbs.settings(name).database});
    } else {
        p.setProcessEnvironment(dbs.psqlEnvironment());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(u"psql"_s, dbs.psqlArguments(name) + QStringList{u"-q"_s});
    }
    QElapsedTimer t;
    t.start();
    p.waitForStarted();
    p.write(script.toUtf8());
    // Closing stdin gives the shell end of input so it exits after the last statement;
    // waitForFinished(-1) waits with no limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    const QByteArray problem = p.readAllStandardError();
    if (p.exitCode() != 0 || !problem.trimmed().isEmpty())
        throw std::runtime_error("shell: " + problem.toStdString());
    return ms;
}

// Sorts a copy. An even count takes the upper middle: {4, 1, 3, 2} sorts to 1 2 3 4 and gives
// index 2, which is 3. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program path; the same list is passed on to the child runs.
    QStringList args = app.arguments().mid(1);
    // Returns the value after the flag, or the fallback when the flag is absent or is the last
    // argument.
    const auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    bool ok = false;
    const db::Dialect dialect = bench::dialectFromOption(option(u"--db"_s, u"sqlite"_s), &ok);
    Volume v;
    v.vehicles = option(u"--vehicles"_s, u"300"_s).toInt();
    v.days = option(u"--days"_s, u"30"_s).toInt();
    v.perDay = option(u"--per-day"_s, u"2000"_s).toInt();
    const int rounds = option(u"--rounds"_s, u"3"_s).toInt();
    // For 30 days this is 2024-03-30.
    const QDate last = First.addDays(v.days - 1);
    bench::BenchDatabases dbs(dialect, option(u"--workdir"_s, u"/tmp/zarcovia-bench"_s));
    // Exit 64 for an unknown --db value or a server that cannot be reached.
    if (!ok || !dbs.unavailable().isEmpty()) {
        std::cerr << "investigation_bench: " << dbs.unavailable().toStdString() << '\n';
        return 64;
    }
    const QString name = v.name();

    // A child: one run over `--to`, then its peak memory.
    if (args.contains(u"--child"_s)) {
        // The child rebuilds the same database name from the same volume arguments and opens its
        // own connection.
        db::Database db(dbs.settings(name), schema::builtInCatalog());
        db.open();
        // Without --to the date is invalid.
        const QDate to = QDate::fromString(option(u"--to"_s, {}), Qt::ISODate);
        const double ms = runEngine(db, to, false);
        // Two lines, "ms" and "vmhwm_kb", each a label and a value; the parent parses them by
        // position.
        std::cout << "ms " << ms << "\nvmhwm_kb " << bench::peakRssKb() << '\n';
        return 0;
    }

    try {
        // Rejections are written last: without them the month is not complete.
        bool fresh = !dbs.exists(name);
        // An existing database counts as built only if PROREJEI exists and holds rows; otherwise
        // it is filled again.
        if (!fresh) {
            db::Database db(dbs.settings(name), schema::builtInCatalog());
            db.open();
            fresh = !db.tableExists(u"PROREJEI"_s) || countOf(db, u"PROREJEI"_s) == 0;
        }
        // Covers creation, schema setup, the fill and ANALYZE, and is printed only when the month
        // was built.
        QElapsedTimer built;
        built.start();
        if (fresh) {
            dbs.create(name);
            db::Database db(dbs.settings(name), schema::builtInCatalog());
            db.open();
            core::SilentFeedback quiet;
            schema::initDb(db, quiet, {});
            fill(db, v);
            // Gives the PostgreSQL planner statistics for the freshly filled tables.
            if (dialect == db::Dialect::PostgreSQL)
                db.exec(u"ANALYZE"_s);
        }
        db::Database db(dbs.settings(name), schema::builtInCatalog());
        db.open();
        std::cout << "# Investigative analysis, " << db::dialectName(dialect).toStdString() << ", " << v.vehicles
                  << " vehicles, " << v.days << " days\n\n"
                  << "database: " << dbs.location(name).toStdString() << (fresh ? " (built in " : " (reused")
                  << (fresh ? QString::number(built.elapsed() / 1000.0, 'f', 1).toStdString() + " s)" : ")") << '\n'
                  << "card uses: " << countOf(db, u"PROUTILI"_s) << ", time-outs: " << countOf(db, u"PROTIMEO"_s)
                  << ", rejections: " << countOf(db, u"PROREJEI"_s) << "\n\n"
                  << std::flush;

        // Warm both, then interleave.
        investigation::Counts counts{};
        // Untimed warm-up; the counts printed later come from this run.
        runEngine(db, last, false, &counts);
        runShell(dbs, name, scanScript(last, dialect == db::Dialect::SQLite));
        QList<double> engine, scan, heavy, heavyShell;
        // Alternating engine and shell each round exposes both sides to the same load changes.
        for (int r = 0; r < rounds; ++r) {
            engine << runEngine(db, last, false);
            scan << runShell(dbs, name, scanScript(last, dialect == db::Dialect::SQLite));
        }
        investigation::Counts heavyCounts{};
        // Warm-up for the heavy settings, which also captures the heavy counts.
        runEngine(db, last, true, &heavyCounts);
        for (int r = 0; r < rounds; ++r) {
            heavy << runEngine(db, last, true);
            heavyShell << runShell(dbs, name, heavyScript(last, dialect == db::Dialect::SQLite));
        }
        std::cout << "counts (rows 1-15): ";
        for (int seq = 1; seq <= investigation::CriteriaCount; ++seq)
            std::cout << counts[seq] << (seq < 15 ? " " : "\n");
        std::cout << "heavy run counts:   ";
        for (int seq = 1; seq <= investigation::CriteriaCount; ++seq)
            std::cout << heavyCounts[seq] << (seq < 15 ? " " : "\n");
        // The ratio is engine over shell, so above 1 means the engine was slower; 1200 ms against
        // 800 ms gives 1.5.
        std::cout << "\n| run (median of " << rounds << ") | engine ms | shell ms | ratio |\n|---|---|---|---|\n"
                  << "| rows 1-8 ticked, 1: 8, 2: 2, 3/4: 60, 5-8: 3, 9-15: 4 | " << median(engine) << " | "
                  << median(scan) << " | " << median(engine) / median(scan) << " |\n"
                  << "| heavy: row 1 at 3, rows 9-15 at 0 | " << median(heavy) << " | " << median(heavyShell) << " | "
                  << median(heavy) / median(heavyShell) << " |\n";

        if (!args.contains(u"--no-memory"_s)) {
            std::cout << "\n| period | run ms | peak memory (VmHWM) |\n|---|---|---|\n";
            // A week (First through March 7) and the whole month, each in a fresh process, so
            // VmHWM reflects only that run and not the parent's earlier rounds.
            for (const QDate& to : {First.addDays(6), last}) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            args + QStringList{u"--child"_s, u"--to"_s, to.toString(Qt::ISODate)});
                child.waitForFinished(-1);
                const QStringList lines = QString::fromLatin1(child.readAllStandardOutput()).split(u'\n');
                // section(' ', 1) takes the value after the label; a missing line leaves the cell
                // empty. daysTo + 1 gives 7 for the week.
                std::cout << "| " << First.daysTo(to) + 1 << " days | " << lines.value(0).section(u' ', 1).toStdString()
                          << " | " << lines.value(1).section(u' ', 1).toStdString() << " KiB |\n";
            }
        }
    } catch (const db::Error& e) {
        // Database errors carry their message in text(); everything else, including the
        // runtime_errors from the runs, is reported by what().
        std::cerr << e.text().toStdString() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
