// "import-vt-garage" over a generated week of 100 vehicles, beside a pass that
// only reads the same files line by line without decoding them. The load
// should stay within twice the bare reading. Not a test: prints figures.
//
//   build/bench/vt_garage_bench [vehicles] [days] [repetitions]
#include "demo_data/garage_generator.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/io/line_reader.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "vouchers/file_search.h"
#include "vouchers/garage_vouchers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

qint64 readOnly(const QStringList& files, qint64* lines)
{
    QElapsedTimer t;
    t.start();
    qint64 count = 0, bytes = 0;
    for (const QString& path : files) {
        // Files that fail to open are skipped without a message, so the time and the count cover
        // only the files that were read.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The lines are only counted and their sizes summed, with no decoding, so this gives the
        // floor that the load is compared against.
        io::LineReader r(f);
        while (r.next()) {
            ++count;
            bytes += r.line().size();
        }
    }
    *lines = count + (bytes == -1);   // keeps the reading from being optimised away
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing argument takes its default (100 vehicles, 7 days, 5 repetitions); std::atoi turns
    // a non-numeric argument into 0.
    const int vehicles = argc > 1 ? std::atoi(argv[1]) : 100;
    const int days = argc > 2 ? std::atoi(argv[2]) : 7;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;

    QTemporaryDir dir;
    demo::GeneratorOptions o;
    o.folder = dir.filePath(u"garagem"_s);
    o.from = QDate(2024, 10, 7);
    // The period counts both ends: to = from + (days - 1), so days = 7 covers seven dated folders,
    // and days = 1 gives a single folder.
    o.to = o.from.addDays(days - 1);
    o.vehicles = vehicles;
    // A fixed seed makes every bench run generate the same files, so the figures can be compared
    // between runs.
    o.seed = 1;
    o.shortVoucherLines = true;
    const demo::GenerationSummary generated = demo::GarageGenerator().generate(o);
    if (!generated.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(generated.error));
        return 1;
    }

    db::ConnectionSettings settings;
    settings.protocol = u"sqlite"_s;
    settings.database = dir.filePath(u"vt.db"_s);
    // The database lives in the temporary directory beside the generated folder, so both are
    // removed when `dir` goes out of scope.
    db::Database database(settings, schema::builtInCatalog());
    database.open();
    core::SilentFeedback quiet;
    schema::InitDbOptions init;
    init.adminPassword = u"BENCH"_s;
    schema::initDb(database, quiet, init);
    // The registers are written before any timing starts, because the load reads them on every
    // run.
    demo::GarageGenerator().writeRegisters(database, o);

    // The reading pass gets these files, while the load is given only the folder and searches it
    // itself.
    const QStringList files = vouchers::findFiles(o.folder, u"TG*.TXT"_s);
    std::vector<qint64> reading, loading;
    qint64 lines = 0;
    int rows = 0;
    // Each repetition times the bare reading first and then the load, so each vector gets exactly
    // one entry per repetition.
    for (int i = 0; i < repetitions; ++i) {
        reading.push_back(readOnly(files, &lines));
        // PROVT is emptied before each load, so every timed run writes into the same empty table
        // instead of meeting the rows of the run before it.
        database.exec(u"DELETE FROM PROVT"_s);
        QElapsedTimer t;
        t.start();
        const auto result = vouchers::GarageVoucherLoad(database, o.companyCode).run(o.folder, quiet);
        loading.push_back(t.nsecsElapsed());
        // Only the row count of the last run is kept for printing.
        rows = result.rowsWritten;
        // A load that does not finish ends the bench with exit code 1, before its time is compared
        // with anything.
        if (!result.finished) {
            std::fprintf(stderr, "a carga não terminou\n");
            return 1;
        }
    }
    // What a run costs besides its files: the registers read, the transaction.
    QTemporaryDir empty;
    // The run over an empty folder is timed once, not as a best of several.
    QElapsedTimer fixed;
    fixed.start();
    vouchers::GarageVoucherLoad(database, o.companyCode).run(empty.path(), quiet);
    const double frame = fixed.nsecsElapsed() / 1e6;
    // The best is the smallest time, converted from nanoseconds to milliseconds. For example,
    // 12,345,678 ns prints as 12.3 ms. The minimum leaves out runs that were slowed by other work
    // on the machine.
    const auto best = [](std::vector<qint64> v) { return *std::min_element(v.begin(), v.end()) / 1e6; };
    const double r = best(reading), l = best(loading);
    std::printf("files %lld, lines %lld, PROVT rows %d\n", (long long)files.size(), (long long)lines, rows);
    std::printf("reading only (best of %d): %.1f ms\n", repetitions, r);
    std::printf("import-vt-garage (best of %d): %.1f ms\n", repetitions, l);
    std::printf("of which a run over no file: %.1f ms\n", frame);
    // For example, a 30 ms load over an 18 ms read prints 1.67, inside the target. The exit code
    // stays 0 whatever the ratio is.
    std::printf("ratio: %.2f (target: at most 2.00)\n", l / r);
    return 0;
}
