// Garage import benchmark: a database holding 30 days of generated garage
// data, then the timed import of a further week with the real ImportRun,
// side by side with what the engine's own bulk path needs for the same rows.
//
//   import_bench --db sqlite|postgresql|firebird [--vehicles 100] [--days 7]
//                [--preload-days 30] [--seed 1] [--start DD/MM/YYYY]
//                [--workdir DIR] [--day-start HH:MM:SS] [--repeat N]
//                [--sqlite-pragma NAME=VALUE]... [--row-by-row] [--partition-by-month] [--reuse-preload]
//                [--no-memory] [--no-baseline] [--quick-baseline]
//                [--no-empty-import] [--keep]
//
// Each round imports the week into a fresh copy of the preloaded database
// and into an empty one (unless --no-empty-import), and loads the same rows
// with the engine's bulk path into both kinds of target, one after the
// other; --repeat N runs N rounds, since the machine is shared and single
// figures wander. --quick-baseline loads only with .import CSV, one
// transaction per file (no INSERT scripts, no single-transaction load).
// --sqlite-pragma sets a pragma on the import's connection (after the
// database layer opened it) and in the shell's scripts, to measure what a
// setting would change.
//
// The imports run in child processes (the same program with --child-import)
// so that each one's peak memory (ru_maxrss) is its own. Figures go to stdout
// as Markdown tables and to report-<db>.md in the work folder.
#include "bench_common.h"
#include "bench_databases.h"
#include "engine_baselines.h"
#include "reading_pass.h"

#include "garage_import/fare_list.h"
#include "garage_import/garage_finder.h"
#include "demo_data/garage_generator.h"
#include "garage_import/import_run.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>

#include <sys/utsname.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace bench {

// Builds the report's machine description: online processors, total memory, the first CPU model,
// kernel and OS. The memory and CPU lines are left out when their /proc files cannot be read.
QStringList machineDescription()
{
    QStringList lines;
    lines << u"nproc: %1"_s.arg(sysconf(_SC_NPROCESSORS_ONLN));
    QFile mem(u"/proc/meminfo"_s);
    if (mem.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(mem.readAll());
        for (const QString& l : text.split(u'\n'))
            if (l.startsWith(u"MemTotal:"))
                lines << u"memory: %1 GiB (MemTotal %2)"_s
                             .arg(l.section(u' ', 1, -1, QString::SectionSkipEmpty).section(u' ', 0, 0).toDouble()
                                      / 1024 / 1024,
                                  0, 'f', 1)
                             .arg(l.section(u':', 1).trimmed());
    }
    QFile cpu(u"/proc/cpuinfo"_s);
    if (cpu.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(cpu.readAll());
        for (const QString& l : text.split(u'\n'))
            if (l.startsWith(u"model name")) {
                lines << u"cpu: "_s + l.section(u':', 1).trimmed();
                // Every core repeats "model name", so the first one is enough.
                break;
            }
    }
    utsname u{};
    if (uname(&u) == 0)
        lines << u"kernel: %1 %2"_s.arg(QString::fromLatin1(u.sysname), QString::fromLatin1(u.release));
    lines << u"os: "_s + QSysInfo::prettyProductName();
    return lines;
}


// User plus system CPU time of another process on this machine, from
// /proc/PID/stat; 0 when it cannot be read.
double processCpuMs(qint64 pid)
{
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // Fields after the command name in parentheses; utime and stime are the
    // 14th and 15th fields of the line.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The command name may hold spaces and parentheses, so fields are taken after the last ')'.
    // Index 0 is then the state field, putting utime and stime at indexes 11 and 12. Fewer than 13
    // fields means they are missing.
    if (fields.size() < 13)
        return 0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // The values are clock ticks: at 100 ticks per second, 250 + 50 ticks give 3,000 ms.
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / ticks;
}

// The first three fields of /proc/loadavg, the 1-, 5- and 15-minute averages; empty when the file
// cannot be read.
QString loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

namespace {

QTextStream& out()
{
    // One stream on stdout shared by the whole run, so the report goes through a single buffer.
    static QTextStream s(stdout);
    return s;
}

// Progress and notes on stderr, so stdout stays the report.
void note(const QString& text)
{
    std::cerr << text.toStdString() << std::endl;
}

struct Options {
    db::Dialect dialect = db::Dialect::SQLite;
    QString dbText = u"sqlite"_s;
    int vehicles = 100;
    int days = 7;
    int preloadDays = 30;
    quint64 seed = 1;
    QDate start{2024, 4, 1};
    QString workdir;
    std::optional<db::ClockTime> dayStart;
    bool reusePreload = false;
    bool memory = true;
    bool baseline = true;
    bool quickBaseline = false;   // only .import CSV per file
    bool emptyImport = true;      // also import the week into an empty database each round
    bool keep = false;
    int repeat = 1;
    QStringList sqlitePragmas;
    bool rowByRow = false;
    bool partitionByMonth = false;   // PostgreSQL: init-db --partition-by-month over the benchmark's months        // PostgreSQL: the import writes each row on its own, as before bulk writes
    // --child-import
    bool child = false;
    QString target, folder;
    QDate from, to;
};

// Prints the problem and the usage on stderr, then exits with status 2. parseDate, parseCount and
// parseOptions rely on it never returning.
[[noreturn]] void usage(const QString& problem)
{
    note(problem);
    note(u"usage: import_bench --db sqlite|postgresql|firebird [--vehicles N] [--days N] [--preload-days N] "
         u"[--seed S] [--start DD/MM/YYYY] [--workdir DIR] [--day-start HH:MM:SS] [--repeat N] "
         u"[--sqlite-pragma NAME=VALUE]... [--row-by-row] [--partition-by-month] [--reuse-preload] [--no-memory] [--no-baseline] [--quick-baseline] "
         u"[--no-empty-import] [--keep]"_s);
    std::exit(2);
}

QDate parseDate(const QString& text)
{
    const QDate d = QDate::fromString(text, u"dd/MM/yyyy"_s);
    if (!d.isValid())
        usage(u"not a date: "_s + text);
    return d;
}

// Accepts only integers of at least `min`: --preload-days allows 0, the other counts need at least
// 1.
int parseCount(const QString& text, int min)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < min)
        usage(u"not a usable number: "_s + text);
    return n;
}

// Starts at 1 to skip the program's own path. Flags set a field; `value` advances i past the
// option's argument, or exits when there is none. The child-only options (--target, --folder,
// --from, --to) are parsed here too, because the child is this same program.
Options parseOptions(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage(a + u" needs a value"_s);
            return args.at(++i);
        };
        if (a == u"--db") {
            o.dbText = value();
            bool ok = false;
            o.dialect = dialectFromOption(o.dbText, &ok);
            if (!ok)
                usage(u"unknown database: "_s + o.dbText);
        } else if (a == u"--vehicles") {
            o.vehicles = parseCount(value(), 1);
        } else if (a == u"--days") {
            o.days = parseCount(value(), 1);
        } else if (a == u"--preload-days") {
            o.preloadDays = parseCount(value(), 0);
        } else if (a == u"--seed") {
            bool ok = false;
            o.seed = value().toULongLong(&ok);
            if (!ok)
                usage(u"not a seed"_s);
        } else if (a == u"--start") {
            o.start = parseDate(value());
        } else if (a == u"--workdir") {
            o.workdir = value();
        } else if (a == u"--day-start") {
            o.dayStart = db::ClockTime::parse(value());
            if (!o.dayStart)
                usage(u"not a time of day"_s);
        } else if (a == u"--reuse-preload") {
            o.reusePreload = true;
        } else if (a == u"--no-memory") {
            o.memory = false;
        } else if (a == u"--no-baseline") {
            o.baseline = false;
        } else if (a == u"--quick-baseline") {
            o.quickBaseline = true;
        } else if (a == u"--no-empty-import") {
            o.emptyImport = false;
        } else if (a == u"--keep") {
            o.keep = true;
        } else if (a == u"--repeat") {
            o.repeat = parseCount(value(), 1);
        } else if (a == u"--sqlite-pragma") {
            o.sqlitePragmas << value();
        } else if (a == u"--partition-by-month") {
            o.partitionByMonth = true;
        } else if (a == u"--row-by-row") {
            o.rowByRow = true;
        } else if (a == u"--child-import") {
            o.child = true;
        } else if (a == u"--target") {
            o.target = value();
        } else if (a == u"--folder") {
            o.folder = value();
        } else if (a == u"--from") {
            o.from = parseDate(value());
        } else if (a == u"--to") {
            o.to = parseDate(value());
        } else {
            usage(u"unknown option: "_s + a);
        }
    }
    // Without --workdir, the folder is named after database, fleet, preload days and seed, so runs
    // with other parameters keep separate preloaded databases.
    if (o.workdir.isEmpty())
        o.workdir = u"/tmp/zarcovia-bench/%1-v%2-p%3-s%4"_s.arg(o.dbText).arg(o.vehicles).arg(o.preloadDays).arg(o.seed);
    return o;
}

QString dateText(QDate d) { return d.toString(u"dd/MM/yyyy"_s); }

// ------------------------------------------------------------ the import

// The run as `zarcovia-cli import-garage --kinds 1,…,9` builds it for company
// 001: the session's defaults, the parameter row, the same-day window unless
// a day start is given.
garage::RunOptions runOptions(db::Database& database, const QString& folder, QDate from, QDate to,
                              std::optional<db::ClockTime> dayStart)
{
    // Throws when the parameter row takes trips from GPS, since kind 2 could not be imported then
    // and the run would not be the full import timed here.
    const garage::ImportParameters parameters = garage::ImportParameters::read(database);
    if (parameters.tripsFromGps)
        throw std::runtime_error("P_GPS_EMP is not 0: kind 2 cannot be imported");
    session::Session session;
    garage::DayWindow window;
    // With a day start, the run uses an operating-day window that begins at that time; otherwise
    // it keeps the default window from the session and parameters.
    if (dayStart) {
        window.operatingDay = true;
        window.start = dayStart;
    }
    garage::RunOptions run = garage::RunOptions::fromParameters(u"001"_s, session, parameters, window);
    run.action = garage::RunAction::WriteMovement;
    run.folder = folder;
    run.from = from;
    run.to = to;
    // Switches every kind on, as --kinds 1 to 9 would.
    run.kinds.fill(true);
    return run;
}

// Counts what the run says; progress to stderr now and then.
class CountingFeedback : public core::Feedback {
public:
    void status(const QString&) override {}
    void errorLine(const QString& text) override
    {
        // Empty error lines are not counted.
        if (text.isEmpty())
            return;
        ++errorLines;
        if (firstErrors.size() < 5)
            firstErrors << text;
    }
    void log(const QString& line) override
    {
        ++logLines;
        if (firstLog.size() < 3 && !line.isEmpty())
            firstLog << line;
    }
    void progress(int value, int maximum) override
    {
        // Notes progress about every twentieth of the files, whenever value * 20 / maximum steps
        // up, and always at the last file. With 140 files, file 7 moves from step 0 to step 1 and
        // is printed, while files 1 to 6 are not. Repeated values and a zero maximum print
        // nothing.
        if (maximum <= 0 || value == m_last)
            return;
        m_last = value;
        if (value == maximum || value * 20 / maximum != (value - 1) * 20 / maximum)
            note(u"  import: %1/%2 files, %3 s"_s.arg(value).arg(maximum).arg(seconds(double(m_clock.elapsed()))));
    }
    void message(const QString&) override { ++messages; }
    // Confirming every question and never asking to stop lets the run go through unattended.
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return false; }

    // The clock starts when the feedback is built, just before the run, so progress times count
    // from there.
    CountingFeedback() { m_clock.start(); }
    qint64 errorLines = 0, logLines = 0, messages = 0;
    QStringList firstErrors, firstLog;

private:
    int m_last = -1;
    QElapsedTimer m_clock;
};

int childImport(const Options& o)
{
    BenchDatabases dbs(o.dialect, o.workdir);
    db::Database database(dbs.settings(o.target), schema::builtInCatalog());
    database.open();
    // Batch writes are on unless --row-by-row is given.
    database.setBatchWrites(!o.rowByRow);
    if (o.dialect == db::Dialect::SQLite) {
        for (const QString& pragma : o.sqlitePragmas)
            database.exec(u"PRAGMA "_s + pragma);
    }
    // PostgreSQL serves the connection from a backend process of its own on
    // this machine: its CPU time tells the server's share of the wall time.
    qint64 serverPid = 0;
    if (o.dialect == db::Dialect::PostgreSQL) {
        auto q = database.prepare(u"SELECT pg_backend_pid() AS PID"_s);
        q.exec();
        serverPid = q.next() ? q.integer(u"PID"_s) : 0;
    }
    // The Firebird server (SuperServer) is one process for every attachment:
    // its CPU time includes whatever else the server did meanwhile.
    if (o.dialect == db::Dialect::Firebird) {
        auto q = database.prepare(
            u"SELECT MON$SERVER_PID AS PID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s);
        q.exec();
        serverPid = q.next() ? q.integer(u"PID"_s) : 0;
    }
    const double serverCpuBefore = serverPid > 0 ? processCpuMs(serverPid) : 0;
    // Storage writes and CPU are sampled before and after, so only the import's own share is
    // reported.
    const qint64 writtenBefore = writtenKb();
    // Reading the parameters and building the options happen before the CPU and wall clocks start,
    // so they are not timed.
    const garage::RunOptions run = runOptions(database, o.folder, o.from, o.to, o.dayStart);
    CountingFeedback feedback;
    const double cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    const garage::RunResult result = garage::ImportRun(database, run).run(feedback);
    // runMs stops before closing, and its difference from `wall` is the report's "of which
    // closing" column.
    const double runMs = double(clock.nsecsElapsed()) / 1e6;
    // Closing writes what SQLite still holds in its write-ahead log back to
    // the database file, as the shell does when it exits: part of the job.
    database.close();
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = cpuMs() - cpuBefore;
    QTextStream s(stdout);
    s << "elapsed_ms " << QString::number(wall, 'f', 1) << '\n'
      << "run_ms " << QString::number(runMs, 'f', 1) << '\n'
      << "cpu_ms " << QString::number(cpu, 'f', 1) << '\n'
      << "maxrss_kb " << maxRssKb() << '\n'
      << "vmhwm_kb " << peakRssKb() << '\n'
      << "written_kb " << writtenKb() - writtenBefore << '\n'
      << "files_listed " << result.files.size() << '\n'
      << "files_read " << result.filesRead << '\n'
      << "error_lines " << feedback.errorLines << '\n'
      << "log_lines " << feedback.logLines << '\n'
      << "messages " << feedback.messages << '\n';
    for (const QString& e : std::as_const(feedback.firstErrors))
        s << "error " << e << '\n';
    for (const QString& l : std::as_const(feedback.firstLog))
        s << "log " << l << '\n';
    // The server line is printed only when a server process was found; otherwise runChild keeps
    // its -1.
    if (serverPid > 0)
        s << "server_cpu_ms " << QString::number(processCpuMs(serverPid) - serverCpuBefore, 'f', 1) << '\n';
    return 0;
}

// The figures one child printed. serverCpuMs stays -1 when the child printed none, as on SQLite.
struct ChildResult {
    double elapsedMs = 0, runMs = 0, cpuMs = 0, processMs = 0;
    long maxRssKb = 0, peakRssKb = 0;
    qint64 writtenKb = 0;
    int filesListed = 0, filesRead = 0;
    qint64 errorLines = 0, logLines = 0, messages = 0;
    QStringList errors, log;
    double serverCpuMs = -1;   // PostgreSQL: the connection's backend; Firebird: the whole server
};

// Runs this program with --child-import and the options that shape the import, waiting without a
// limit. It throws when the child cannot start, crashes or exits nonzero. processMs is the
// parent's view, start-up included.
ChildResult runChild(const Options& o, const QString& target, const QString& folder, QDate from, QDate to)
{
    QStringList args = {u"--child-import"_s, u"--db"_s,   o.dbText,        u"--workdir"_s, o.workdir,
                        u"--target"_s,       target,      u"--folder"_s,   folder,         u"--from"_s,
                        dateText(from),      u"--to"_s,   dateText(to)};
    if (o.dayStart)
        args << u"--day-start"_s << o.dayStart->text();
    for (const QString& pragma : o.sqlitePragmas)
        args << u"--sqlite-pragma"_s << pragma;
    if (o.rowByRow)
        args << u"--row-by-row"_s;
    QProcess p;
    // The child's stderr notes pass straight to this process's stderr, while its stdout is
    // captured as the result.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the import child failed");
    ChildResult r;
    r.processMs = double(clock.nsecsElapsed()) / 1e6;
    // Each line is "key value", and section(' ', 1) keeps everything after the key, so error and
    // log texts with spaces stay whole. Unknown keys are ignored.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = line.section(u' ', 0, 0);
        const QString value = line.section(u' ', 1);
        if (key == u"elapsed_ms")
            r.elapsedMs = value.toDouble();
        else if (key == u"run_ms")
            r.runMs = value.toDouble();
        else if (key == u"cpu_ms")
            r.cpuMs = value.toDouble();
        else if (key == u"maxrss_kb")
            r.maxRssKb = value.toLong();
        else if (key == u"vmhwm_kb")
            r.peakRssKb = value.toLong();
        else if (key == u"written_kb")
            r.writtenKb = value.toLongLong();
        else if (key == u"files_listed")
            r.filesListed = value.toInt();
        else if (key == u"files_read")
            r.filesRead = value.toInt();
        else if (key == u"error_lines")
            r.errorLines = value.toLongLong();
        else if (key == u"log_lines")
            r.logLines = value.toLongLong();
        else if (key == u"messages")
            r.messages = value.toLongLong();
        else if (key == u"error")
            r.errors << value;
        else if (key == u"log")
            r.log << value;
        else if (key == u"server_cpu_ms")
            r.serverCpuMs = value.toDouble();
    }
    return r;
}

// COUNT(*) of each movement table over a connection of its own; a query that returns no row counts
// as 0.
QMap<QString, qint64> countRows(const BenchDatabases& dbs, const QString& name)
{
    db::Database database(dbs.settings(name));
    database.open();
    QMap<QString, qint64> counts;
    for (const MovementTable& t : kMovementTables) {
        auto q = database.prepare(u"SELECT COUNT(*) AS N FROM "_s + tableName(t));
        q.exec();
        counts[tableName(t)] = q.next() ? q.integer(u"N"_s) : 0;
    }
    database.close();
    return counts;
}

qint64 sum(const QMap<QString, qint64>& m)
{
    qint64 n = 0;
    for (qint64 v : m)
        n += v;
    return n;
}

// Removes the folder first so files from an earlier generation cannot mix in. Throws with the
// generator's error when generation fails.
demo::GenerationSummary generate(const demo::GeneratorOptions& g)
{
    QDir(g.folder).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    const demo::GenerationSummary s = demo::GarageGenerator().generate(g);
    if (!s.ok())
        throw std::runtime_error(s.error.toStdString());
    note(u"generated %1 files (%2 records) in %3 s under %4"_s.arg(s.files.size())
             .arg(thousands(s.records()))
             .arg(seconds(double(clock.elapsed())))
             .arg(g.folder));
    return s;
}

// Rows per second as thousands-grouped text: 1,000,000 rows in 2,000 ms give 500,000. Shows "-"
// when no time was measured.
QString rate(qint64 rows, double ms) { return ms > 0 ? thousands(qint64(rows / (ms / 1000.0))) : u"-"_s; }

// kB to MiB with one decimal: 2,048 kB gives "2.0".
QString mib(long kb) { return QString::number(double(kb) / 1024.0, 'f', 1); }

// Takes the list by value so it can sort it. An even count averages the two middle values, so 3,
// 1, 2, 4 give 2.5; an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// One timed import on a fresh copy of the preloaded database, and the bulk
// loads of the same rows into copies of it, one after the other.
struct Round {
    ChildResult import;                  // into a copy of the preloaded database
    // `written` is after minus before per table, and `rows` is its sum.
    QMap<QString, qint64> before, after, written;
    qint64 rows = 0;
    std::optional<ChildResult> emptyImport;   // the same week into an empty database
    qint64 emptyRows = 0;
    QList<LoadFigures> loads;            // both targets; LoadFigures::target tells which
};

// Runs the whole benchmark in the parent: prepares or reuses the preloaded database, runs the
// timed rounds and the memory probes, then writes the report. Returns 1 when the chosen database
// cannot be used.
int runBenchmark(const Options& o)
{
    BenchDatabases dbs(o.dialect, o.workdir);
    if (const QString why = dbs.unavailable(); !why.isEmpty()) {
        note(u"cannot run on "_s + o.dbText + u": "_s + why);
        return 1;
    }
    QDir().mkpath(o.workdir);
    const QString loadAtStart = loadAverage();
    QString report;
    QTextStream r(&report);
    const QString dialect = db::dialectName(o.dialect);
    const bool sqlite = o.dialect == db::Dialect::SQLite;
    const bool postgres = o.dialect == db::Dialect::PostgreSQL;

    // The week follows the preload directly: with 30 preload days it starts on day 31 counted from
    // --start and runs for --days days.
    const QDate preloadFrom = o.start;
    const QDate preloadTo = o.start.addDays(o.preloadDays - 1);
    const QDate weekFrom = o.start.addDays(o.preloadDays);
    const QDate weekTo = weekFrom.addDays(o.days - 1);

    // The registers cover the preload and the week together, so one prepared database suits both
    // imports. The preload and week files come from the same fleet and seed, each in its own
    // folder.
    demo::GeneratorOptions registers;
    registers.folder = o.workdir;
    registers.from = preloadFrom;
    registers.to = weekTo;
    registers.vehicles = o.vehicles;
    registers.seed = o.seed;
    demo::GeneratorOptions preloadFiles = registers;
    preloadFiles.folder = o.workdir + u"/garage-preload"_s;
    preloadFiles.to = preloadTo;
    demo::GeneratorOptions weekFiles = registers;
    weekFiles.folder = o.workdir + u"/garage-week"_s;
    weekFiles.from = weekFrom;

    // ---------------------------------------------------------- the 30 days
    const QString preName = dbs.canClone() ? u"pre_v%1_p%2_s%3%4"_s.arg(o.vehicles).arg(o.preloadDays).arg(o.seed)
                                                 .arg(o.partitionByMonth ? u"_pm"_s : QString())
                                           : u"work"_s;
    // The marker is written only after the preload has finished, so a database left by an
    // interrupted preparation is never reused.
    const QString marker = o.workdir + u"/"_s + preName + u".complete"_s;
    demo::GenerationSummary preload;
    std::optional<ChildResult> preloadRun;
    // Reuse needs the flag, an engine that can clone, the marker, the database itself and the
    // preload files, which the memory probes may read.
    const bool reuse = o.reusePreload && dbs.canClone() && QFile::exists(marker) && dbs.exists(preName)
                       && QFile::exists(preloadFiles.folder);
    // With zero preload days, no files are generated and the preload import is skipped.
    if (o.preloadDays > 0 && !reuse)
        preload = generate(preloadFiles);
    if (!reuse) {
        note(u"preparing %1 (%2)"_s.arg(preName, dbs.location(preName)));
        QFile::remove(marker);
        dbs.create(preName);
        // With --partition-by-month, the partitions span both the preload and the week.
        dbs.prepare(preName, registers, o.partitionByMonth ? std::optional(std::pair(preloadFrom, weekTo)) : std::nullopt);
        if (o.preloadDays > 0) {
            note(u"preloading %1 days (%2 to %3), not part of the timed import"_s.arg(o.preloadDays)
                     .arg(dateText(preloadFrom), dateText(preloadTo)));
            preloadRun = runChild(o, preName, preloadFiles.folder, preloadFrom, preloadTo);
        }
        QFile m(marker);
        if (m.open(QIODevice::WriteOnly))
            m.write("preloaded\n");
    } else {
        note(u"reusing the preloaded database "_s + dbs.location(preName));
    }
    // Counted after preparation or reuse, for the report's preload line.
    const QMap<QString, qint64> preloadRows = countRows(dbs, preName);

    // ---------------------------------------------------------- the week
    const demo::GenerationSummary week = generate(weekFiles);
    // Maps each week file's name to its identity from the generator. Both the reading pass and the
    // file order look files up here.
    QHash<QString, FileIdentity> identities;
    for (const demo::GeneratedFile& f : week.files)
        identities.insert(QFileInfo(f.path).fileName(), FileIdentity{f.secondTurnstile, f.mainVehicle});

    garage::RunOptions run;
    garage::FareList fares;
    {
        db::Database pre(dbs.settings(preName), schema::builtInCatalog());
        pre.open();
        run = runOptions(pre, weekFiles.folder, weekFrom, weekTo, o.dayStart);
        fares = garage::FareList::load(pre);
        pre.close();
    }
    const QString engine = dbs.engineVersion(preName);

    note(u"reading pass (no database) over the week's files"_s);
    const ReadingFigures reading = readingPass(run, fares, identities);

    FileOrder order;
    // Lists the files in the order the import reads them, descending or not as the run says. Each
    // key pairs the main vehicle with the ISO collection date, and dumpSqlite matches runs of rows
    // against these keys.
    for (const garage::FoundFile& f : garage::findGarageFiles(weekFiles.folder, weekFrom, weekTo, run.descending)) {
        order.names << f.fileName;
        order.keys << QPair<QString, QString>{identities.value(f.fileName).mainVehicle,
                                              f.name.collectionDate.toString(Qt::ISODate)};
    }
    QStringList shellPragmas = {u"synchronous=NORMAL"_s};
    shellPragmas += o.sqlitePragmas;

    // ---------------------------------------------------------- timed rounds
    const QString workName = dbs.canClone() ? u"work"_s : preName;
    const QString shellFolder = o.workdir + u"/bulk"_s;
    // Firebird cannot copy a database: its week goes into the preloaded one.
    const QString preText = dbs.canClone() ? u"copy of the %1-day database"_s.arg(o.preloadDays)
                                           : u"the %1-day database itself"_s.arg(o.preloadDays);
    const int rounds = dbs.canClone() ? o.repeat : 1;
    QList<Round> results;
    std::optional<DumpFigures> dump;
    qint64 updatedOlder = -1;
    const QString emptyText = u"empty database, same schema"_s;
    for (int k = 0; k < rounds; ++k) {
        Round round;
        const QString tag = u"round %1/%2: "_s.arg(k + 1).arg(rounds);
        if (dbs.canClone()) {
            note(tag + u"copying the preloaded database to the work database"_s);
            dbs.clone(preName, workName);
        }
        // Counted on the fresh copy before the import; subtracting this from the later count gives
        // what the import added to each table.
        round.before = countRows(dbs, workName);
        QMap<QString, qint64> rowidsBefore;
        qint64 firstXid = 0;
        // On SQLite, the highest rowid per table before the import marks where the import's rows
        // begin.
        if (sqlite)
            rowidsBefore = maxRowids(dbs.settings(workName).database);
        if (postgres) {
            db::Database work(dbs.settings(workName));
            work.open();
            // On PostgreSQL, this short query's transaction id, reduced to 32 bits so it compares
            // with xmin. The import's transactions come later, so counting starts at the next id.
            auto q = work.prepare(u"SELECT txid_current() % 4294967296 AS X"_s);
            q.exec();
            firstXid = q.next() ? q.integer(u"X"_s) + 1 : 0;
            work.close();
        }

        note(tag + u"timed import of %1 to %2 into the %3"_s.arg(dateText(weekFrom), dateText(weekTo), preText));
        round.import = runChild(o, workName, weekFiles.folder, weekFrom, weekTo);
        round.after = countRows(dbs, workName);
        // A table missing from the earlier count counts from 0.
        for (auto it = round.after.constBegin(); it != round.after.constEnd(); ++it)
            round.written[it.key()] = it.value() - round.before.value(it.key());
        round.rows = sum(round.written);

        // Empty on other engines; only the SQLite paths read it.
        const QString workDb = sqlite ? dbs.settings(workName).database : QString();
        // The dump is taken once, in the first round, and later rounds load the same files.
        if (o.baseline && k == 0 && sqlite) {
            note(u"dumping the rows the import wrote"_s);
            dump = dumpSqlite(workDb, rowidsBefore, order, shellFolder, shellPragmas);
            updatedOlder = updatedOlderRows(workDb, dbs.settings(preName).database, rowidsBefore);
        }
        if (o.baseline && k == 0 && postgres) {
            note(u"dumping the rows the import wrote (psql \\copy)"_s);
            dump = dumpPostgres(dbs, workName, firstXid, shellFolder);
            // On PostgreSQL, an updated older row gets a new row version carrying the import's
            // xmin. The dump's surplus over the rows added is therefore the number of older rows
            // the import updated.
            updatedOlder = dump->total() - round.rows;
        }

        // The engine's bulk path into a copy of the preloaded database.
        QList<ShellMode> modes = {ShellMode::CsvPerFile, ShellMode::SqlPerFile};
        if (o.quickBaseline)
            modes = {ShellMode::CsvPerFile};
        if (o.baseline && sqlite) {
            // Each mode loads into its own fresh clone, dropped afterwards, so no mode sees
            // another's rows.
            for (const ShellMode mode : std::as_const(modes)) {
                note(tag + u"sqlite3 shell, %1, %2"_s.arg(shellModeText(mode), preText));
                dbs.clone(preName, u"shell_pre"_s);
                const QString target = dbs.settings(u"shell_pre"_s).database;
                round.loads << loadWithShell(mode, shellFolder, target, preText, workDb, rowidsBefore,
                                             maxRowids(target));
                dbs.drop(u"shell_pre"_s);
            }
        }
        if (o.baseline && postgres) {
            note(tag + u"psql \\copy into a "_s + preText);
            // psql loads the dump into a fresh clone of the preloaded database. The clone is
            // counted first, so the rows the load adds can be told apart.
            dbs.clone(preName, u"copy_pre"_s);
            round.loads << copyWithPsql(dbs, u"copy_pre"_s, preText, shellFolder, *dump,
                                        countRows(dbs, u"copy_pre"_s));
            dbs.drop(u"copy_pre"_s);
        }

        // The same week into an empty database, then the bulk path there.
        if (o.emptyImport) {
            note(tag + u"timed import of the same week into an empty database"_s);
            // The empty target gets the schema and the registers but no movement rows.
            dbs.create(u"empty_import"_s);
            dbs.prepare(u"empty_import"_s, registers);
            round.emptyImport = runChild(o, u"empty_import"_s, weekFiles.folder, weekFrom, weekTo);
            round.emptyRows = sum(countRows(dbs, u"empty_import"_s));
            dbs.drop(u"empty_import"_s);
        }
        if (o.baseline && sqlite) {
            QList<ShellMode> emptyModes = modes;
            // Loading the whole dump in one go is measured once, in the first round, and only into
            // an empty target.
            if (k == 0 && !o.quickBaseline)
                emptyModes << ShellMode::CsvOverall;
            for (const ShellMode mode : std::as_const(emptyModes)) {
                note(tag + u"sqlite3 shell, %1, empty database"_s.arg(shellModeText(mode)));
                dbs.create(u"shell_empty"_s);
                dbs.prepare(u"shell_empty"_s, registers);
                const QString target = dbs.settings(u"shell_empty"_s).database;
                round.loads << loadWithShell(mode, shellFolder, target, emptyText, workDb, rowidsBefore,
                                             maxRowids(target));
                dbs.drop(u"shell_empty"_s);
            }
        }
        if (o.baseline && postgres) {
            note(tag + u"psql \\copy into an empty database"_s);
            dbs.create(u"copy_empty"_s);
            dbs.prepare(u"copy_empty"_s, registers);
            round.loads << copyWithPsql(dbs, u"copy_empty"_s, emptyText, shellFolder, *dump,
                                        countRows(dbs, u"copy_empty"_s));
            dbs.drop(u"copy_empty"_s);
        }
        results << round;
        // The work copy is dropped between rounds; the last one stays for the report and the final
        // cleanup.
        if (k + 1 < rounds)
            dbs.drop(workName);
    }

    // ---------------------------------------------------------- memory
    struct Probe {
        int days = 0;
        ChildResult result;
        qint64 rows = 0;
    };
    QList<Probe> probes;
    if (o.memory) {
        demo::GeneratorOptions memoryFiles = preloadFiles;
        // The probes import one and two weeks counted from --start. The preload files serve when
        // they cover twice --days; otherwise another set is generated. With 30 preload days and
        // 7-day weeks, the preload files are used.
        if (o.preloadDays < 2 * o.days) {
            memoryFiles.folder = o.workdir + u"/garage-memory"_s;
            memoryFiles.to = o.start.addDays(2 * o.days - 1);
            generate(memoryFiles);
        }
        // Comparing the one-week and two-week imports shows how peak memory grows with the period.
        for (int k : {1, 2}) {
            const QString name = u"memory%1"_s.arg(k);
            note(u"memory probe: %1 days into an empty database"_s.arg(k * o.days));
            dbs.create(name);
            dbs.prepare(name, registers);
            Probe p;
            p.days = k * o.days;
            p.result = runChild(o, name, memoryFiles.folder, o.start, o.start.addDays(k * o.days - 1));
            p.rows = sum(countRows(dbs, name));
            probes << p;
            if (!o.keep)
                dbs.drop(name);
        }
    }
    const QString loadAtEnd = loadAverage();

    // ---------------------------------------------------------- report
    const Round& first = results.first();
    QList<double> importTimes;
    for (const Round& rd : std::as_const(results))
        importTimes << rd.import.elapsedMs;
    const double importMedian = median(importTimes);

    r << "## " << dialect << ": " << o.vehicles << " vehicles, " << o.days << " days on a " << o.preloadDays
      << "-day database\n\n";
    r << "Command: `" << QCoreApplication::arguments().join(u' ') << "`\n\n";
    for (const QString& l : machineDescription())
        r << "- " << l << '\n';
    r << "- load average at start / end: " << loadAtStart << " / " << loadAtEnd
      << " (the machine is shared with other work)\n";
    r << "- engine: " << engine << '\n';
    r << "- database: " << dbs.location(workName) << '\n';
    // P_MANTER is the run's daysKept, taken from the parameter row.
    r << "- run: " << (o.dayStart ? u"operating day from "_s + o.dayStart->text() : u"same-day window"_s)
      << "; kinds 1-9; P_GPS_EMP 0; P_MANTER " << run.daysKept;
    if (!o.sqlitePragmas.isEmpty())
        r << "; extra pragmas on the import's connection and in the shell scripts: " << o.sqlitePragmas.join(u", "_s);
    r << "\n\n";

    if (preloadRun) {
        r << "Preload (not part of the timed figures): " << preload.files.size() << " files, "
          << thousands(preload.records()) << " records, " << thousands(sum(preloadRows)) << " rows in "
          << seconds(preloadRun->elapsedMs) << " s (" << rate(sum(preloadRows), preloadRun->elapsedMs)
          << " rows/s), peak memory " << mib(preloadRun->peakRssKb) << " MiB\n\n";
    } else {
        r << "Preload: reused " << dbs.location(preName) << " (" << thousands(sum(preloadRows)) << " rows)\n\n";
    }

    r << "### Timed import of the week\n\n";
    r << week.files.size() << " files (" << first.import.filesRead << " read), " << thousands(week.records())
      << " records, " << thousands(first.rows) << " rows written.\n\n";
    r << "| round | target | wall time | of which closing | rows/s | import process CPU | server process CPU | "
         "written to storage | peak memory | error lines | log lines |\n";
    r << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // One table row per import. "Of which closing" is wall time minus ImportRun::run, and rows per
    // second use the whole wall time. Storage writes are known only on SQLite, and server CPU only
    // when the child reported it.
    const auto importRow = [&](int k, const QString& target, const ChildResult& t, qint64 rows) {
        r << "| " << k + 1 << " | " << target << " | " << seconds(t.elapsedMs, 2) << " s | "
          << seconds(t.elapsedMs - t.runMs, 2) << " s | " << rate(rows, t.elapsedMs) << " | " << seconds(t.cpuMs)
          << " s | " << (t.serverCpuMs >= 0 ? seconds(t.serverCpuMs) + u" s"_s : u"-"_s) << " | "
          << (sqlite ? mib(long(t.writtenKb)) + u" MiB"_s : u"(server)"_s) << " | " << mib(t.peakRssKb) << " MiB | "
          << t.errorLines << " | " << t.logLines << " |\n";
    };
    for (int k = 0; k < int(results.size()); ++k) {
        importRow(k, preText, results.at(k).import, results.at(k).rows);
        if (results.at(k).emptyImport)
            importRow(k, emptyText, *results.at(k).emptyImport,
                      results.at(k).emptyRows);
    }
    QList<double> emptyTimes;
    for (const Round& rd : std::as_const(results))
        if (rd.emptyImport)
            emptyTimes << rd.emptyImport->elapsedMs;
    const double emptyMedian = median(emptyTimes);
    // Median rows appear only with more than one round; the empty-database median also needs at
    // least one empty import.
    if (results.size() > 1) {
        r << "| median | " << preText << " | " << seconds(importMedian, 2) << " s | | " << rate(first.rows, importMedian)
          << " | | | | | | |\n";
        if (!emptyTimes.isEmpty())
            r << "| median | " << emptyText << " | " << seconds(emptyMedian, 2) << " s | | "
              << rate(first.emptyRows, emptyMedian) << " | | | | | | |\n";
    }
    r << "\n(wall time: ImportRun::run and closing the connection, inside the import process.)\n\n";
    if (!first.import.errors.isEmpty())
        r << "First error lines: " << first.import.errors.join(u" / "_s) << "\n\n";
    if (!first.import.log.isEmpty())
        r << "First log lines: " << first.import.log.join(u" / "_s) << "\n\n";
    r << "| table | rows before | rows written | rows after |\n|---|---:|---:|---:|\n";
    for (const MovementTable& t : kMovementTables) {
        const QString name = tableName(t);
        r << "| " << name << " | " << thousands(first.before.value(name)) << " | "
          << thousands(first.written.value(name)) << " | " << thousands(first.after.value(name)) << " |\n";
    }
    r << "| **total** | " << thousands(sum(first.before)) << " | " << thousands(first.rows) << " | "
      << thousands(sum(first.after)) << " |\n\n";
    // Every round starts from the same preloaded copy, so the per-table counts should agree. The
    // note is printed once for each round that differs.
    for (const Round& rd : std::as_const(results))
        if (rd.written != first.written)
            r << "**Rounds wrote different rows.**\n\n";

    r << "### Reading, decoding and trip building (same files, no database)\n\n";
    r << "| files | lines | MiB | whole pass | share of the import (median) | listing | reading | decoding | "
         "collecting | planning trips and revenue |\n";
    r << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // The share compares the reading pass's whole time with the median import into the preloaded
    // copy.
    r << "| " << reading.files << " | " << thousands(reading.lines) << " | "
      << QString::number(double(reading.bytes) / 1048576.0, 'f', 1) << " | " << seconds(reading.totalMs, 2)
      << " s | " << QString::number(100.0 * reading.totalMs / importMedian, 'f', 1) << " % | "
      << seconds(reading.listMs, 2) << " s | " << seconds(reading.readMs, 2) << " s | "
      << seconds(reading.decodeMs, 2) << " s | " << seconds(reading.collectMs, 2) << " s | "
      << seconds(reading.planMs, 2) << " s |\n\n";
    r << "(step times come from a separate pass with a timer around each step; the whole-pass figure has none.) "
      << "Collected: " << thousands(reading.cardUses) << " card uses, " << thousands(reading.trips)
      << " trips to write, " << thousands(reading.revenueRows) << " revenue rows (main turnstiles), "
      << thousands(reading.timeOuts) << " time-outs, " << thousands(reading.rejected) << " rejections, "
      << thousands(reading.crew) << " crew entries, " << thousands(reading.checkpoints) << " checkpoints, "
      << thousands(reading.pickups) << " pickups.\n\n";

    // Present only when a dump was taken, which means SQLite or PostgreSQL with baselines on.
    if (dump) {
        r << "### The engine's own bulk path, same final rows\n\n";
        r << "Dumped " << thousands(dump->total()) << " rows";
        if (sqlite)
            r << " as " << dump->groups << " per-file transactions for " << order.names.size()
              << " files (a file whose rows could not be told from the file before it shares its transaction; "
              << dump->unmatchedRows << " rows matched no file)";
        r << "; NULL values: ";
        QStringList nulls;
        for (auto it = dump->nulls.constBegin(); it != dump->nulls.constEnd(); ++it)
            if (it.value() > 0)
                nulls << u"%1 %2"_s.arg(it.key()).arg(thousands(it.value()));
        r << (nulls.isEmpty() ? u"none"_s : nulls.join(u", "_s)) << ". Older rows the import updated: "
          << updatedOlder << ".\n\n";
        r << "| loader | target | round | rows | time | loader CPU | written to storage | rows/s | import ÷ loader | "
             "rows differing | problem |\n";
        r << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
        // The import of the same round into the same kind of target.
        const auto importFor = [&](int k, const LoadFigures& l) -> double {
            const Round& rd = results.at(k);
            if (l.target == emptyText)
                return rd.emptyImport ? rd.emptyImport->elapsedMs : 0;
            return rd.import.elapsedMs;
        };
        for (int k = 0; k < int(results.size()); ++k) {
            for (const LoadFigures& l : results.at(k).loads) {
                const double importMs = importFor(k, l);
                // Storage writes appear only when measured on SQLite, where a negative writtenKb
                // means not measured. A negative mismatch count prints as "count differs".
                r << "| " << l.mode << " | " << l.target << " | " << k + 1 << " | " << thousands(l.rows) << " | "
                  << seconds(l.ms, 2) << " s | " << seconds(l.cpuMs) << " s | "
                  << (l.writtenKb >= 0 && sqlite ? mib(long(l.writtenKb)) + u" MiB"_s : u"(server)"_s) << " | "
                  << rate(l.rows, l.ms) << " | "
                  << (importMs > 0 ? QString::number(importMs / l.ms, 'f', 2) + u"×"_s : u"-"_s) << " | "
                  << (l.mismatches < 0 ? u"count differs"_s : thousands(l.mismatches)) << " | " << l.problem
                  << " |\n";
            }
        }
        r << "\n(import ÷ loader: the import of the same round into the same kind of target, divided by the "
             "loader's time.)\n\n";
        // Medians per loader and target over the rounds.
        QList<QPair<QString, QString>> kinds;
        for (const Round& rd : std::as_const(results))
            for (const LoadFigures& l : rd.loads)
                if (!kinds.contains(QPair<QString, QString>{l.mode, l.target}))
                    kinds << QPair<QString, QString>{l.mode, l.target};
        r << "| loader | target | rounds | median loader time | median import time | ratio of medians |\n";
        r << "|---|---|---:|---:|---:|---:|\n";
        for (const auto& [mode, target] : std::as_const(kinds)) {
            QList<double> loader, import;
            for (int k = 0; k < int(results.size()); ++k) {
                for (const LoadFigures& l : results.at(k).loads) {
                    if (l.mode == mode && l.target == target) {
                        loader << l.ms;
                        import << importFor(k, l);
                    }
                }
            }
            // The ratio of medians is the median import divided by the median load, so 2.00× means
            // the import took twice the loader's time.
            const double lm = median(loader), im = median(import);
            r << "| " << mode << " | " << target << " | " << loader.size() << " | " << seconds(lm, 2) << " s | "
              << (im > 0 ? seconds(im, 2) + u" s"_s : u"-"_s) << " | "
              << (im > 0 ? QString::number(im / lm, 'f', 2) + u"×"_s : u"-"_s) << " |\n";
        }
        r << "\n";
    }

    if (!probes.isEmpty()) {
        r << "### Peak memory of an import process, empty database\n\n";
        r << "| days | files listed | rows written | wall time | peak RSS (VmHWM) | ru_maxrss |\n"
             "|---:|---:|---:|---:|---:|---:|\n";
        for (const Probe& p : std::as_const(probes))
            r << "| " << p.days << " | " << p.result.filesListed << " | " << thousands(p.rows) << " | "
              << seconds(p.result.elapsedMs) << " s | " << mib(p.result.peakRssKb) << " MiB | "
              << mib(p.result.maxRssKb) << " MiB |\n";
        r << "\n(ru_maxrss of a child on Linux starts from the size of the benchmark process it was forked from, "
             "so VmHWM from /proc/self/status, which starts afresh at exec, is the import's own peak.)\n\n";
    }
    r.flush();
    out() << report;
    out().flush();
    // The same report is also saved as report-<db>.md in the work folder.
    QFile saved(o.workdir + u"/report-"_s + o.dbText + u".md"_s);
    if (saved.open(QIODevice::WriteOnly | QIODevice::Truncate))
        saved.write(report.toUtf8());

    // Without --keep, the work copy is dropped. The preloaded database and its marker go too,
    // unless they are kept for reuse. Without cloning, the preloaded database is the work database
    // and is always dropped.
    if (!o.keep) {
        if (dbs.canClone())
            dbs.drop(workName);
        if (!o.reusePreload || !dbs.canClone()) {
            dbs.drop(preName);
            QFile::remove(marker);
        }
    }
    return 0;
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // parseOptions may exit with status 2 before anything runs.
    const bench::Options o = bench::parseOptions(QCoreApplication::arguments());
    try {
        // The same program serves as the benchmark and as its own import child, chosen by
        // --child-import.
        return o.child ? bench::childImport(o) : bench::runBenchmark(o);
    } catch (const db::Error& e) {
        // Database errors show the failing SQL when there is one; any failure ends with status 1.
        bench::note(u"database error: "_s + e.text() + (e.sql().isEmpty() ? QString() : u"\n"_s + e.sql()));
    } catch (const std::exception& e) {
        bench::note(u"error: "_s + QString::fromUtf8(e.what()));
    }
    return 1;
}
