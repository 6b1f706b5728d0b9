// The M2M import of each day against a plain scan of the same data, on a kept
// SQLite database holding the card uses of the period:
//
//   gps_bench [--vehicles 300] [--days 30] [--seed 1] [--reuse] [--mariadb]
//
// Preparation (skipped with --reuse when the work folder is there): init-db,
// the garage files of the period imported for their card uses only, and the
// GPS passages of the same fleet with their registers. Then, per day:
//   scan   - the passage query read through, plus one query per vehicle-day
//            reading its card uses over its window;
//   pure   - inside the scan, the reconstruction and counting in memory;
//   import - gps::M2mImport (rows written per vehicle), the day deleted first.
// --mariadb also loads the passages into the test MariaDB (ZARCOVIA_TEST_MY_*)
// and times the import reading from there.
#include "bench_common.h"
#include "cli/command_table.h"
#include "gps_import/m2m_import.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Goes to stderr, so stdout keeps only the table.
void note(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Runs a CLI command inside this process with --ini prepended, after splitting `line` on spaces.
// The result is the command's exit code, 0 on success.
int runCommand(const QString& ini, const QString& line)
{
    return cli::run(QStringList{u"--ini"_s, ini} + line.split(u' ', Qt::SkipEmptyParts),
                    QCoreApplication::applicationFilePath());
}

struct Options {
    int vehicles = 300;
    int days = 30;
    int seed = 1;
    bool reuse = false;
    bool mariadb = false;
    QDate start{2024, 9, 2};
};

// mayCreate is false, so opening expects the database file that init-db made during preparation.
db::ConnectionSettings sqliteAt(const QString& path)
{
    db::ConnectionSettings s;
    s.protocol = u"sqlite"_s;
    s.database = path;
    s.mayCreate = false;
    return s;
}

// Per day: scanMs excludes pureMs, and importMs is the whole M2mImport run. mariadbMs is left at
// zero here.
struct DayFigures {
    double scanMs = 0, pureMs = 0, importMs = 0, mariadbMs = 0;
    qint64 passages = 0, trips = 0;
};

// The scan: what any import has to read, and nothing else.
DayFigures scanDay(db::Database& system, const gps::M2mParameters& p, const gps::M2mOptions& o,
                   const gps::ItineraryList& list)
{
    // Passages must come grouped by GPS id in the order PassageSource yields them. A change of id
    // closes the previous vehicle's group through `finish`.
    DayFigures f;
    QElapsedTimer clock;
    clock.start();
    qint64 pureNs = 0;
    gps::PassageSource source(p, o);
    source.open();
    source.start();
    // Vehicles whose C_TFO is 2 are left out. Their passages still count in f.passages but build
    // no trips.
    QHash<qint64, std::pair<qint64, int>> vehicles;   // GPS id -> C_BIL, model
    {
        auto q = system.prepare(u"SELECT C_GPS, C_BIL, C_TFO2 FROM MANCARRO WHERE C_EMP = :e AND C_TFO <> 2"_s);
        q.bind(u":e"_s, o.integrationCompany).exec();
        while (q.next())
            vehicles.insert(q.integer(u"C_GPS"_s), {q.integer(u"C_BIL"_s), int(q.integer(u"C_TFO2"_s))});
    }
    std::vector<gps::Passage> passages;
    qint64 current = -1, id = 0;
    gps::Passage passage;
    auto finish = [&] {
        // Skips the state before any passage (current is -1) and GPS ids that have no vehicle row.
        if (current < 0 || !vehicles.contains(current))
            return;
        const auto [bil, model] = vehicles.value(current);
        // C_BIL zero-filled to ten digits is the car key of the card uses, so 57 becomes
        // "0000000057".
        const QString car = session::text::zeroFill(QString::number(bil), 10);
        // Card uses from the day up to the next day are read outside the pure timer, so database
        // reading stays in scanMs.
        const std::vector<gps::CardUse> uses =
            gps::loadCardUses(system, o.company, car, o.window.date, o.window.date.addDays(1));
        QElapsedTimer pure;
        pure.start();
        std::vector<gps::Trip> trips = gps::rebuildTrips(list, passages, model, p.minimumUnlocated);
        // With no rebuilt trips there is no counting window to build, and nothing is counted.
        if (!trips.empty()) {
            const gps::CountingWindow w = gps::countingWindow(o.window, trips);
            gps::countTrips(trips, uses, w);
            // Adds the trip rows the import would write for this vehicle.
            f.trips += qint64(gps::rowsFor(trips, bil, uses, w).trips.size());
        }
        pureNs += pure.nsecsElapsed();
    };
    // `passage` is overwritten by each next() and copied into the vector.
    while (source.next(&id, &passage)) {
        ++f.passages;
        if (id != current) {
            finish();
            current = id;
            passages.clear();
        }
        passages.push_back(passage);
    }
    // The last vehicle's group has no change of id after it, so it is closed here.
    finish();
    source.close();
    f.pureMs = pureNs / 1e6;
    // Scan time is the function's whole wall time less the in-memory part, so scanMs and pureMs
    // add up to the elapsed time.
    f.scanMs = clock.nsecsElapsed() / 1e6 - f.pureMs;
    return f;
}

double importDay(const db::ConnectionRecipe& recipe, db::Database& system, const gps::M2mParameters& p,
                 const gps::M2mOptions& o)
{
    // Deleting the day first, outside the timer, lets every run write into the same state, whether
    // or not the day was imported before.
    gps::deleteGpsDay(system, o.company, o.window.date);
    core::SilentFeedback quiet;
    QElapsedTimer clock;
    clock.start();
    const gps::M2mResult r = gps::M2mImport(recipe, p, o).run(quiet);
    // A failed connection is only noted; the elapsed time is returned anyway.
    if (r.connectionFailed)
        note(u"conexão falhou"_s);
    return clock.nsecsElapsed() / 1e6;
}

// Copies the generated dado_lido CSV into the test MariaDB named by the environment, then points
// `p` at that server. It returns false, leaving `p` untouched, when the host variable is unset or
// the CSV cannot be opened.
bool loadMariaDb(const QString& csv, gps::M2mParameters& p)
{
    if (qEnvironmentVariableIsEmpty("ZARCOVIA_TEST_MY_HOST")) {
        note(u"--mariadb: ZARCOVIA_TEST_MY_* not set"_s);
        return false;
    }
    db::ConnectionSettings s;
    s.protocol = u"mysql-5"_s;
    s.host = qEnvironmentVariable("ZARCOVIA_TEST_MY_HOST");
    s.port = qEnvironmentVariableIntValue("ZARCOVIA_TEST_MY_PORT");
    s.database = qEnvironmentVariable("ZARCOVIA_TEST_MY_DATABASE");
    s.user = qEnvironmentVariable("ZARCOVIA_TEST_MY_USER");
    s.password = qEnvironmentVariable("ZARCOVIA_TEST_MY_PASSWORD");
    db::Database d(s);
    d.open();
    // The table is rebuilt on every call, with indexes on both timestamp columns.
    d.exec(u"DROP TABLE IF EXISTS dado_lido"_s);
    d.exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS DATETIME, DDL_DH DATETIME, PTP_IDR INTEGER, "
           u"INDEX dado_lido_dhs (DDL_DHS), INDEX dado_lido_dh (DDL_DH))"_s);
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The first line is the CSV header and is skipped.
    f.readLine();
    QStringList rows;
    auto flush = [&] {
        if (!rows.isEmpty())
            d.exec(u"INSERT INTO dado_lido VALUES "_s + rows.join(u','));
        rows.clear();
    };
    d.begin();
    while (!f.atEnd()) {
        const QList<QByteArray> c = f.readLine().trimmed().split(',');
        // Lines without exactly four fields, such as a trailing empty line, are skipped.
        if (c.size() != 4)
            continue;
        // Generated numbers and timestamps only.
        rows << u"(%1,'%2','%3',%4)"_s.arg(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
                                           QString::fromLatin1(c[2]), QString::fromLatin1(c[3]));
        // Rows go in multi-row INSERTs of up to 5,000, all inside one transaction.
        if (rows.size() >= 5000)
            flush();
    }
    flush();
    d.commit();
    d.close();
    // The import then reads through the reader account set in the environment, not the account
    // that loaded the table, using GPS protocol 2 at that host and port.
    p.gps.protocol = 2;
    p.gps.server = s.host;
    p.gps.port = s.port;
    p.gps.database = s.database;
    p.gps.user = qEnvironmentVariable("ZARCOVIA_TEST_MY_READER_USER");
    p.gps.password = qEnvironmentVariable("ZARCOVIA_TEST_MY_READER_PASSWORD");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    // An option that takes a value consumes the next argument. An unknown argument, or one missing
    // its value, prints the usage and exits with 64.
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--vehicles" && i + 1 < args.size())
            o.vehicles = args[++i].toInt();
        else if (a == u"--days" && i + 1 < args.size())
            o.days = args[++i].toInt();
        else if (a == u"--seed" && i + 1 < args.size())
            o.seed = args[++i].toInt();
        else if (a == u"--reuse")
            o.reuse = true;
        else if (a == u"--mariadb")
            o.mariadb = true;
        else {
            note(u"usage: gps_bench [--vehicles N] [--days N] [--seed S] [--reuse] [--mariadb]"_s);
            return 64;
        }
    }
    // The work folder is keyed by fleet size, days and seed, so --reuse only picks up data
    // prepared with the same three.
    const QString work = u"/tmp/zarcovia-gps-bench/v%1-d%2-s%3"_s.arg(o.vehicles).arg(o.days).arg(o.seed);
    const QString ini = work + u"/z.INI"_s;
    // The CLI's period arguments: the first and last day in dd/MM/yyyy, then fleet size and seed.
    const QString period = u"--from %1 --to %2 --vehicles %3 --seed %4"_s.arg(
        o.start.toString(u"dd/MM/yyyy"_s), o.start.addDays(o.days - 1).toString(u"dd/MM/yyyy"_s)).arg(o.vehicles).arg(o.seed);
    // Preparation runs unless --reuse is given and the "ready" marker exists. The folder is
    // cleared first, so a half-finished earlier preparation leaves nothing behind.
    if (!(o.reuse && QFile::exists(work + u"/ready"_s))) {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        // The INI points the CLI at z.db in the work folder, with company id 1.
        f.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + work + u"/z.db\n[Empresa]\nId=1\n"_s).toUtf8());
        f.close();
        QElapsedTimer prep;
        prep.start();
        // The steps stop at the first nonzero exit. import-garage gets the period cut before "
        // --vehicles", so it receives only --from and --to, and it imports kind 1 only.
        if (runCommand(ini, u"init-db --admin-user BENCH"_s) != 0
            || runCommand(ini, u"generate-garage --folder %1/g %2 --registers"_s.arg(work, period)) != 0
            || runCommand(ini, u"import-garage --company 1 --folder %1/g --kinds 1 %2"_s.arg(work, period).section(u" --vehicles"_s, 0, 0)) != 0
            || runCommand(ini, u"generate-gps --out %1/gps.db %2 --registers --csv %1/csv"_s.arg(work, period)) != 0) {
            note(u"preparation failed"_s);
            return 1;
        }
        // The garage files are not needed once imported. The marker is written last, so it exists
        // only after all four steps succeeded.
        QDir(work + u"/g"_s).removeRecursively();
        QFile(work + u"/ready"_s).open(QIODevice::WriteOnly);
        note(u"prepared in %1 s"_s.arg(prep.elapsed() / 1000.0, 0, 'f', 1));
    }

    db::Database system(sqliteAt(work + u"/z.db"_s));
    system.open();
    std::optional<gps::M2mParameters> p = gps::M2mParameters::load(system);
    QString integration;
    {
        // Company 1's integration code is what scanDay matches against MANCARRO.C_EMP; it stays
        // empty when the row is missing.
        auto q = system.prepare(u"SELECT ET_INT FROM EMPRESAS_TRANSPORTE WHERE ET_COD = 1"_s);
        q.exec();
        if (q.next())
            integration = q.text(u"ET_INT"_s);
    }
    const gps::ItineraryList list = gps::loadItineraries(system);
    gps::M2mOptions base;
    base.company = u"001"_s;
    base.integrationCompany = integration;
    base.baseFolder = work;

    std::printf("day         passages  trips   scan_ms  import_ms  ratio  pure_ms  pure/import\n");
    DayFigures total;
    // Each day runs the scan before the import. The scan only reads, while the import deletes and
    // rewrites the day.
    for (int d = 0; d < o.days; ++d) {
        gps::M2mOptions opt = base;
        opt.window = gps::RunWindow{o.start.addDays(d)};
        DayFigures f = scanDay(system, *p, opt, list);
        f.importMs = importDay(system.recipe(), system, *p, opt);
        // ratio is import over scan; pure/import is the share of the import taken by the in-memory
        // work.
        std::printf("%s %9lld %6lld %9.1f %10.1f %6.2f %8.1f %11.3f\n",
                    qPrintable(opt.window.date.toString(u"dd/MM/yyyy"_s)), f.passages, f.trips, f.scanMs, f.importMs,
                    f.importMs / f.scanMs, f.pureMs, f.pureMs / f.importMs);
        total.passages += f.passages;
        total.trips += f.trips;
        total.scanMs += f.scanMs;
        total.importMs += f.importMs;
        total.pureMs += f.pureMs;
    }
    std::printf("total      %9lld %6lld %9.1f %10.1f %6.2f %8.1f %11.3f\n", total.passages, total.trips, total.scanMs,
                total.importMs, total.importMs / total.scanMs, total.pureMs, total.pureMs / total.importMs);
    std::printf("peak RSS: %ld KiB\n", bench::maxRssKb());

    // The MariaDB pass runs the same days, deleting each one before importing it, so its total
    // compares with the SQLite import total printed above.
    if (o.mariadb) {
        gps::M2mParameters my = *p;
        if (loadMariaDb(work + u"/csv/dado_lido.csv"_s, my)) {
            double ms = 0;
            for (int d = 0; d < o.days; ++d) {
                gps::M2mOptions opt = base;
                opt.window = gps::RunWindow{o.start.addDays(d)};
                ms += importDay(system.recipe(), system, my, opt);
            }
            std::printf("MariaDB source: import of %d days %.1f ms (SQLite file: %.1f ms)\n", o.days, ms, total.importMs);
        }
    }
    return 0;
}
