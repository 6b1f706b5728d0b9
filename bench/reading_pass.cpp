/*
 * Replays what the garage import does to each file before writing, over the files in a folder and
 * with no database, and reports counts and times. readingPass runs onePass three times. onePass
 * lists the files, builds one FileCollector, and hands each file with a valid folder date to
 * readFile. readFile resets that collector, decodes the file line by line, feeds the records in,
 * then plans the file's trips and revenue and adds its counts to a shared ReadingFigures.
 * StepTimer lets the same code run with or without clock reads around each step.
 */
#include "reading_pass.h"

#include "garage_import/file_collector.h"
#include "garage_import/garage_file.h"
#include "garage_import/garage_finder.h"
#include "garage_import/movement_writer.h"
#include "platform/core/feedback.h"

#include <QFile>

#include <chrono>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since `start` in milliseconds, as a fraction, on the monotonic clock.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Adds the time of each step to its counter when timing is on.
class StepTimer {
public:
    // When off, start and stop read no clock, so the untimed pass measures only the work itself.
    explicit StepTimer(bool on) : m_on(on) {}
    void start()
    {
        if (m_on)
            m_start = Clock::now();
    }
    // Adds the time since the last start() to `into`, so repeated start/stop pairs sum across
    // every line of every file; stop must follow a start.
    void stop(double& into)
    {
        if (m_on)
            into += msSince(m_start);
    }

private:
    bool m_on;
    Clock::time_point m_start;
};

// The import's reading of one file (ImportRun::importFile) and its planning
// (the start of writeTripsAndRevenue), without the registry and the writers.
void readFile(const garage::FoundFile& file, const garage::RunOptions& options, garage::FileCollector& collector,
              const QHash<QString, FileIdentity>& identities, core::Feedback& feedback, ReadingFigures& f,
              bool timed)
{
    // One timer serves every step; each step reopens it with start() and closes it into its own
    // counter.
    StepTimer timer(timed);
    timer.start();
    QFile in(file.path);
    // A file that cannot be opened is skipped and not counted in f.files.
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    in.close();
    timer.stop(f.readMs);
    f.bytes += bytes.size();

    collector.reset();
    collector.startFile(options.company, file.name.vehicle);
    bool firstLine = true;
    // Each slice keeps its '\n'; a last line without one runs to the end. For "AB\nCD" the slices
    // are "AB\n" (pos 0 to 3) and "CD" (pos 3 to 5).
    for (qsizetype pos = 0; pos < bytes.size();) {
        timer.start();
        qsizetype end = bytes.indexOf('\n', pos);
        end = end < 0 ? bytes.size() : end + 1;
        const garage::DecodedLine line = garage::decodeLine(QByteArrayView(bytes).sliced(pos, end - pos));
        pos = end;
        ++f.lines;
        timer.stop(f.decodeMs);
        if (firstLine) {
            firstLine = false;
            // A file whose first line is neither a header nor an ignored line is dropped whole,
            // before planning and before it is counted.
            if (line.type != garage::RecordType::Other && line.type != garage::RecordType::Header)
                return;
        }
        if (line.type == garage::RecordType::Other)
            continue;
        timer.start();
        if (const auto* h = std::get_if<garage::HeaderRecord>(&line.record)) {
            // A header restarts the collector's file, taking the header's vehicle only when the
            // file name gives none.
            collector.startFile(options.company, file.name.vehicle.isEmpty() ? h->vehicle : file.name.vehicle);
        } else {
            collector.add(line, feedback);
        }
        timer.stop(f.collectMs);
    }

    timer.start();
    garage::FileFacts facts;
    facts.company = collector.company();
    facts.vehicle = collector.vehicle();
    facts.logDate = file.name.collectionDate;
    facts.operatingDayWindow = options.operatingDayWindow;
    facts.windowStart = options.windowStart;
    // A name absent from `identities` yields a default FileIdentity, so the file is treated as a
    // main turnstile.
    const FileIdentity identity = identities.value(file.fileName);
    if (identity.secondTurnstile) {
        facts.vehicle = identity.mainVehicle;
        facts.secondTurnstile = true;
    }
    const std::optional<QList<garage::PlannedTrip>> trips = garage::planTrips(collector, facts, feedback);
    qint64 revenueRows = 0;
    // Revenue is planned only for a main turnstile with a trip plan; a second turnstile's file
    // keeps revenueRows at 0.
    if (trips && !facts.secondTurnstile)
        revenueRows = garage::planRevenue(collector, *trips).size();
    timer.stop(f.planMs);

    ++f.files;
    if (trips)
        f.trips += std::count_if(trips->begin(), trips->end(), [](const garage::PlannedTrip& t) { return t.written; });
    f.revenueRows += revenueRows;
    f.cardUses += collector.cardUses().size();
    f.timeOuts += collector.timeOuts().size();
    f.rejected += collector.rejected().size();
    f.crew += collector.crew().size();
    f.checkpoints += collector.checkpoints().size();
    f.pickups += collector.pickups().size();
}

ReadingFigures onePass(const garage::RunOptions& options, const garage::FareList& fares,
                       const QHash<QString, FileIdentity>& identities, bool timed)
{
    ReadingFigures f;
    core::SilentFeedback quiet;
    const Clock::time_point start = Clock::now();

    // Listing is timed on every pass, but readingPass keeps the timed pass's figure.
    const Clock::time_point listing = Clock::now();
    const QList<garage::FoundFile> files =
        garage::findGarageFiles(options.folder, options.from, options.to, options.descending);
    f.listMs = msSince(listing);

    garage::CollectorSettings settings;
    settings.configuredCompany = options.configuredCompany;
    settings.companyMode = options.companyMode;
    settings.fraVt = options.fraVt;
    settings.cardUsesChecked = options.kinds[0];
    // Card uses are collected only when the first kind in options.kinds is on.
    settings.displayDateFormat = options.displayDateFormat;
    settings.fares = &fares;
    garage::FileCollector collector(settings);
    for (const garage::FoundFile& file : files) {
        // Files with no valid folder date are skipped before reading, as the import does.
        if (!file.folderDate.isValid())
            continue;
        readFile(file, options, collector, identities, quiet, f, timed);
    }
    // Measured from before the listing, so the total includes it.
    f.totalMs = msSince(start);
    return f;
}

} // namespace

ReadingFigures readingPass(const garage::RunOptions& options, const garage::FareList& fares,
                           const QHash<QString, FileIdentity>& identities)
{
    // The first pass warms the page cache as the import finds it (the files
    // were just written); the second is the figure; the third times each step.
    onePass(options, fares, identities, false);
    // The first pass is discarded. This untimed pass supplies the counts and totalMs; only the
    // step times come from the timed pass.
    ReadingFigures plain = onePass(options, fares, identities, false);
    const ReadingFigures timed = onePass(options, fares, identities, true);
    plain.listMs = timed.listMs;
    plain.readMs = timed.readMs;
    plain.decodeMs = timed.decodeMs;
    plain.collectMs = timed.collectMs;
    plain.planMs = timed.planMs;
    return plain;
}

} // namespace bench
