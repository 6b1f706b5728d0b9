// Generated garage files read back with the import's own reader and finder,
// and the registers that make sense of them, on each database.
#include "demo_data/garage_generator.h"

#include "garage_import/garage_file.h"
#include "garage_import/garage_finder.h"
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "schema/init_db.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace demo;
using namespace garage;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;

namespace {

// The period spans two consecutive days, so a generation writes two dated folders;
// EveryFileIsFoundWhereTheImportLooks expects exactly that count.
const QDate kFirstDay(2011, 3, 4);
const QDate kLastDay(2011, 3, 5);
// Enough buses for inspectors and spare crews to serve more than one.
constexpr int kVehicles = 12;

// Every generation in these tests covers the same fixed period; only the output folder, the seed
// and the number of vehicles change, and all other fields keep whatever GeneratorOptions starts
// with.
GeneratorOptions optionsFor(const QString& folder, quint64 seed = 7, int vehicles = kVehicles)
{
    GeneratorOptions o;
    o.folder = folder;
    o.from = kFirstDay;
    o.to = kLastDay;
    o.vehicles = vehicles;
    o.seed = seed;
    return o;
}

// Every file under `root` by its path relative to it.
QMap<QString, QByteArray> readTree(const QString& root)
{
    // Keys are relative to `root`, so two trees written into different temporary folders compare
    // equal when their contents match, and QMap's ordering makes the comparison independent of the
    // order the iterator visits files. A file that fails to open only fails the expectation and is
    // still stored, with empty contents.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return files;
}

// `lines` and `records` run in parallel: records[i] is the decoding of lines[i], and the per-line
// checks index both with the same i.
struct ReadFile {
    GeneratedFile file;
    QList<QByteArray> lines;     // with their line ends
    QList<DecodedLine> records;
};

// Files are read in the order the summary lists them. readLine keeps the "\r\n", so decodeLine
// sees the raw line and the line-end check can still inspect it.
QList<ReadFile> readBack(const GenerationSummary& summary)
{
    QList<ReadFile> result;
    for (const GeneratedFile& g : summary.files) {
        ReadFile r{g, {}, {}};
        QFile f(g.path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << g.path.toStdString();
        while (!f.atEnd()) {
            r.lines.append(f.readLine());
            r.records.append(decodeLine(r.lines.last()));
        }
        result.append(r);
    }
    return result;
}

// Picks out the records holding alternative R of the variant, in file order; any other record type
// is dropped.
template <typename R>
QList<R> recordsOf(const ReadFile& f)
{
    QList<R> out;
    for (const DecodedLine& d : f.records) {
        if (const R* r = std::get_if<R>(&d.record))
            out.append(*r);
    }
    return out;
}

// Seconds since the start of the file's operating date, whichever clock the
// record was written on.
int moment(const ReadFile& f, QDate date, const db::ClockTime& time)
{
    // For example, on a file operating on 4 March a record dated 5 March at 00:30:00 gives 1 *
    // 86400 + 1800 = 88200. It therefore sorts after the evening records of the same operating day
    // instead of before them.
    return int(f.file.operatingDate.daysTo(date)) * 86400 + time.totalSeconds();
}

std::optional<int> momentOf(const ReadFile& f, const Record& record)
{
    // The requires-expression is checked at compile time for each alternative: types with both a
    // `date` and a `time` member get a moment, and all others give nullopt, so the time-order
    // check passes over them.
    return std::visit(
        [&](const auto& r) -> std::optional<int> {
            if constexpr (requires { r.date; r.time; })
                return moment(f, r.date, r.time);
            else
                return std::nullopt;
        },
        record);
}

// One generation shared by the tests that only read it.
class GeneratedFiles : public ::testing::Test {
protected:
    // The seed-7 generation is made once and shared by the suite, so the tests using this fixture
    // only read the files and must not change them. The directory is kept until TearDownTestSuite,
    // so the paths in the summary stay valid.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_summary = new GenerationSummary(GarageGenerator().generate(optionsFor(s_dir->path())));
        s_files = new QList<ReadFile>(readBack(*s_summary));
    }
    static void TearDownTestSuite()
    {
        // Deleted in reverse order of creation, with the directory last, because the other two
        // describe files inside it.
        delete s_files;
        delete s_summary;
        delete s_dir;
    }

    static QTemporaryDir* s_dir;
    static GenerationSummary* s_summary;
    static QList<ReadFile>* s_files;
};

QTemporaryDir* GeneratedFiles::s_dir = nullptr;
GenerationSummary* GeneratedFiles::s_summary = nullptr;
QList<ReadFile>* GeneratedFiles::s_files = nullptr;

// Two folders with seed 7 must hold byte-identical trees and seed 8 must differ. The file count on
// disk must also equal what the summary reports.
TEST(GarageGenerator, TheSeedAloneDecidesTheBytes)
{
    QTemporaryDir a, b, c, oneDay;
    const GenerationSummary first = GarageGenerator().generate(optionsFor(a.path(), 7));
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    ASSERT_TRUE(GarageGenerator().generate(optionsFor(b.path(), 7)).ok());
    ASSERT_TRUE(GarageGenerator().generate(optionsFor(c.path(), 8)).ok());

    const QMap<QString, QByteArray> treeA = readTree(a.path());
    EXPECT_EQ(treeA.size(), first.files.size());
    EXPECT_EQ(treeA, readTree(b.path()));
    EXPECT_NE(treeA, readTree(c.path()));

    // A day comes out the same whatever period it was asked with.
    GeneratorOptions second = optionsFor(oneDay.path(), 7);
    // `to` stays at kLastDay, so this generates the last day alone; its relative paths must match
    // those of the two-day tree.
    second.from = kLastDay;
    ASSERT_TRUE(GarageGenerator().generate(second).ok());
    const QMap<QString, QByteArray> day = readTree(oneDay.path());
    ASSERT_FALSE(day.isEmpty());
    // value() gives an empty array for a key the two-day tree lacks, so a file that only the
    // one-day run writes fails the comparison.
    for (auto it = day.begin(); it != day.end(); ++it)
        EXPECT_EQ(treeA.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(GarageGenerator, UnusableOptionsWriteNothing)
{
    QTemporaryDir dir;
    // Each case takes otherwise valid options and breaks exactly one field.
    const struct {
        const char* what;
        std::function<void(GeneratorOptions&)> change;
    } cases[] = {
        {"no vehicles", [](GeneratorOptions& o) { o.vehicles = 0; }},
        {"too many vehicles", [](GeneratorOptions& o) { o.vehicles = GarageGenerator::maxVehicles + 1; }},
        {"period backwards", [](GeneratorOptions& o) { o.from = o.to.addDays(1); }},
        {"before the validators' first day", [](GeneratorOptions& o) { o.from = QDate(2002, 12, 31); }},
        {"missing date", [](GeneratorOptions& o) { o.to = QDate(); }},
        {"company not three digits", [](GeneratorOptions& o) { o.companyCode = u"01"_s; }},
        {"no folder", [](GeneratorOptions& o) { o.folder.clear(); }},
    };
    // Both the static validate and generate must refuse, and generate must return no files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorOptions o = optionsFor(dir.filePath(u"out"_s));
        c.change(o);
        EXPECT_FALSE(GarageGenerator::validate(o).isEmpty());
        const GenerationSummary s = GarageGenerator().generate(o);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.files.isEmpty());
    }
    // Checked once after all cases: no case may create the output folder, so validation has to run
    // before anything touches the disk.
    EXPECT_FALSE(QDir(dir.filePath(u"out"_s)).exists());
}

// The finder, searching the same two days, must return exactly the written paths, with nothing
// missing and nothing extra.
TEST_F(GeneratedFiles, EveryFileIsFoundWhereTheImportLooks)
{
    ASSERT_TRUE(s_summary->ok()) << s_summary->error.toStdString();
    EXPECT_EQ(s_summary->folders, 2);

    QSet<QString> written;
    for (const GeneratedFile& f : s_summary->files)
        written.insert(f.path);
    QSet<QString> found;
    for (const FoundFile& f : findGarageFiles(s_dir->path(), kFirstDay, kLastDay, false))
        found.insert(f.path);
    EXPECT_EQ(found, written);

    const QList<FoundFile> lastDay = findGarageFiles(s_dir->path(), kLastDay, kLastDay, false);
    EXPECT_FALSE(lastDay.isEmpty());
    // Among the last day's files, at least one normalised name must differ from its file name, and
    // both name layouts must appear, told apart by an underscore at index 5 or at index 12 of the
    // normalised name.
    bool prefixed = false, vehicleAt7 = false, vehicleAt14 = false;
    for (const FoundFile& found : lastDay) {
        SCOPED_TRACE(found.fileName.toStdString());
        EXPECT_EQ(found.folderDate, kLastDay);
        const auto g = std::find_if(s_summary->files.begin(), s_summary->files.end(),
                                    [&](const GeneratedFile& f) { return f.path == found.path; });
        ASSERT_NE(g, s_summary->files.end());
        EXPECT_EQ(g->operatingDate, kLastDay);
        EXPECT_EQ(found.name.vehicle, g->vehicle);
        // Collected after the last trip: the same day, or after midnight.
        EXPECT_TRUE(found.name.collectionDate == kLastDay || found.name.collectionDate == kLastDay.addDays(1));
        prefixed |= found.name.normalised != found.fileName;
        vehicleAt7 |= found.name.normalised[5] == u'_';
        vehicleAt14 |= found.name.normalised[12] == u'_';
    }
    EXPECT_TRUE(prefixed) << "no TGS/TGM name";
    EXPECT_TRUE(vehicleAt7);
    EXPECT_TRUE(vehicleAt14);
}

// Each file must open with a header for company 001 and its own vehicle, and a header may appear
// only as the first line. Every line must be printable ASCII ending in "\r\n" and decode without
// issues, and the transaction count must match what the summary claims.
TEST_F(GeneratedFiles, EveryLineDecodesCleanlyInTimeOrder)
{
    ASSERT_FALSE(s_files->isEmpty());
    QMap<QString, qint64> counted;
    for (const ReadFile& f : *s_files) {
        SCOPED_TRACE(f.file.path.toStdString());
        ASSERT_FALSE(f.records.isEmpty());
        const auto* header = std::get_if<HeaderRecord>(&f.records.first().record);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->companyCode, u"001"_s);
        EXPECT_EQ(header->vehicle, f.file.vehicle);

        // Starts at -1 so the first timed record always passes; moments may repeat but never go
        // backwards.
        int previous = -1;
        int transactions = 0;
        for (qsizetype i = 0; i < f.lines.size(); ++i) {
            const QByteArray& line = f.lines[i];
            const DecodedLine& d = f.records[i];
            SCOPED_TRACE(line.toStdString());
            ASSERT_TRUE(line.endsWith("\r\n"));
            for (char c : line)
                ASSERT_TRUE((c >= ' ' && c < 127) || c == '\r' || c == '\n');
            EXPECT_TRUE(d.issues.isEmpty());
            ASSERT_TRUE(d.hasRecord());
            EXPECT_TRUE(i == 0 || d.type != RecordType::Header);
            // Lines are counted by their first three bytes, and the tally must equal the summary's
            // recordsByType exactly.
            counted[QString::fromLatin1(line.first(3))] += 1;
            if (d.type == RecordType::Transaction) {
                ++transactions;
                EXPECT_TRUE(std::get<TransactionRecord>(d.record).knownLength);
            }
            if (const std::optional<int> m = momentOf(f, d.record)) {
                EXPECT_GE(*m, previous);
                previous = *m;
            }
        }
        EXPECT_EQ(transactions, f.file.transactions);
    }
    EXPECT_EQ(counted, s_summary->recordsByType);
}

// The single generation must contain at least one example of every record type, transaction length
// family, application, status, state, clock event and operation that the import handles.
TEST_F(GeneratedFiles, RecordsCoverWhatTheImportHandles)
{
    QSet<RecordType> types;
    QSet<int> lengths;
    QSet<QString> applications, statuses, stateCodes, clockEvents, operations;
    bool ticketingPastMidnight = false, checkpointAfterMidnight = false;
    for (const ReadFile& f : *s_files) {
        for (const DecodedLine& d : f.records)
            types.insert(d.type);
        for (qsizetype i = 0; i < f.records.size(); ++i) {
            // Lengths are measured without the line end, so they match the lengths in the families
            // listed further down.
            if (f.records[i].type == RecordType::Transaction)
                lengths.insert(int(withoutLineEnd(f.lines[i]).size()));
        }
        for (const TransactionRecord& t : recordsOf<TransactionRecord>(f)) {
            applications.insert(t.application);
            statuses.insert(t.status);
            // A transaction time of 86400 seconds or more lies past midnight on the operating
            // day's own clock.
            ticketingPastMidnight |= t.time.totalSeconds() >= 86400;
        }
        for (const StateChangeRecord& s : recordsOf<StateChangeRecord>(f))
            stateCodes.insert(s.stateCode);
        for (const CrewClockRecord& c : recordsOf<CrewClockRecord>(f))
            clockEvents.insert(c.event);
        for (const PickupRecord& p : recordsOf<PickupRecord>(f))
            operations.insert(p.operation);
        for (const CheckpointRecord& c : recordsOf<CheckpointRecord>(f)) {
            // After midnight the checkpoint carries the next calendar date.
            if (c.time.hours() <= 2) {
                checkpointAfterMidnight = true;
                EXPECT_EQ(c.date, f.file.operatingDate.addDays(1));
            }
        }
    }

    for (RecordType t : {RecordType::Header, RecordType::StateChange, RecordType::Transaction, RecordType::TimeOut,
                         RecordType::Rejected, RecordType::CrewClock, RecordType::Checkpoint, RecordType::Pickup,
                         RecordType::FreePass})
        EXPECT_TRUE(types.contains(t)) << int(t);
    // Each group needs only one of its lengths to appear, not all of them.
    const QList<int> families[] = {{167, 174, 182}, {184, 190, 204, 206, 214, 216, 222, 228}, {200, 244, 246, 262}};
    for (const QList<int>& family : families) {
        EXPECT_TRUE(std::any_of(family.begin(), family.end(), [&](int n) { return lengths.contains(n); }))
            << "family of " << family.first();
    }
    for (const QString& a : {u"0100"_s, u"0400"_s, u"0499"_s, u"0592"_s, u"0594"_s, u"0600"_s, u"0610"_s, u"0613"_s,
                           u"0700"_s, u"0710"_s, u"0800"_s, u"0900"_s})
        EXPECT_TRUE(applications.contains(a)) << a.toStdString();
    // These sets must match exactly, so the generator may not write codes beyond those listed.
    EXPECT_EQ(statuses, (QSet<QString>{u"0"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(stateCodes, (QSet<QString>{u"001"_s, u"002"_s, u"003"_s, u"004"_s, u"005"_s}));
    EXPECT_TRUE(clockEvents.contains(u"001"_s) && clockEvents.contains(u"002"_s) && clockEvents.contains(u"004"_s));
    EXPECT_EQ(operations, (QSet<QString>{u"1"_s, u"2"_s}));
    EXPECT_TRUE(ticketingPastMidnight);
    EXPECT_TRUE(checkpointAfterMidnight);
}

// Second-turnstile files only need a modest volume. Each main file must be the only one for its
// (date, vehicle) pair, and there must be 2 days × 12 vehicles = 24 main files.
TEST_F(GeneratedFiles, DaysHaveTheirVolumeTripsAndSecondTurnstiles)
{
    QSet<QPair<QDate, QString>> mainVehicles;
    int secondTurnstiles = 0;
    for (const ReadFile& f : *s_files) {
        SCOPED_TRACE(f.file.path.toStdString());
        if (f.file.secondTurnstile) {
            ++secondTurnstiles;
            EXPECT_GT(f.file.transactions, 0);
            EXPECT_LT(f.file.transactions, 400);
            continue;
        }
        EXPECT_FALSE(mainVehicles.contains({f.file.operatingDate, f.file.vehicle}));
        mainVehicles.insert({f.file.operatingDate, f.file.vehicle});
        EXPECT_GE(f.file.transactions, 1200);
        EXPECT_LE(f.file.transactions, 1800);

        // Trips alternate directions within a crew, and the crew changes.
        QSet<QString> crews;
        QString lastCrew;
        QChar lastDirection;
        int starts = 0, ends = 0;
        for (const StateChangeRecord& s : recordsOf<StateChangeRecord>(f)) {
            if (s.stateCode == u"004")
                ++ends;
            if (s.stateCode != u"005")
                continue;
            ++starts;
            // The crew is identified by driver, conductor and group code together; the direction
            // is compared only when two consecutive trip starts belong to the same crew.
            const QString crew = s.driver + s.conductor + s.groupCode;
            if (crew == lastCrew) {
                EXPECT_NE(s.direction, lastDirection);
            }
            crews.insert(crew);
            lastCrew = crew;
            lastDirection = s.direction;
        }
        // State 005 opens a trip and 004 closes it, so the counts must match, with at least ten
        // trips and at least two crews per vehicle-day.
        EXPECT_GE(starts, 10);
        EXPECT_EQ(starts, ends);
        EXPECT_GE(crews.size(), 2);
    }
    EXPECT_EQ(mainVehicles.size(), 2 * kVehicles);
    EXPECT_GT(secondTurnstiles, 0);
}

// Transactions within a second of the one before are the import's split
// payments: the generator writes them only as the two parts of one voucher
// passage, flagged, on the same card.
TEST_F(GeneratedFiles, OnlySplitPaymentsFollowWithinASecond)
{
    int splits = 0;
    for (const ReadFile& f : *s_files) {
        const QList<TransactionRecord> ts = recordsOf<TransactionRecord>(f);
        // Gaps of -1, 0 or 1 second all count as close. Every such pair must be a 0400 voucher on
        // one card, with both parts flagged as split and both values positive, and at least one
        // pair must occur.
        for (qsizetype i = 1; i < ts.size(); ++i) {
            const int gap = ts[i].time.totalSeconds() - ts[i - 1].time.totalSeconds();
            if (gap < -1 || gap > 1)
                continue;
            SCOPED_TRACE(f.file.path.toStdString() + " " + ts[i].time.text().toStdString());
            ++splits;
            EXPECT_EQ(ts[i].application, u"0400"_s);
            EXPECT_EQ(ts[i].card, ts[i - 1].card);
            EXPECT_TRUE(ts[i].countsAsSplit());
            EXPECT_TRUE(ts[i - 1].countsAsSplit());
            EXPECT_GT(ts[i].valueCents, 0);
            EXPECT_GT(ts[i - 1].valueCents, 0);
        }
    }
    EXPECT_GT(splits, 0);
}

// The import stores card uses, time-outs, checkpoints, pickups and crew
// frequency under keys that a second occurrence would break ("Erro fatal
// I-0x"): a card in two places at once, a dispatcher registering two buses in
// the same second, a spare crew member on two buses.
TEST_F(GeneratedFiles, NothingTheImportKeysOnHappensTwice)
{
    // `once` fails on a repeated key and then stores it. `at` turns a date and time into
    // "YYYY-MM-DD hh:mm:ss" text, so keys built from it compare as strings.
    QSet<QString> cardUses, timeOuts, checkpoints, pickups, clockIns;
    auto once = [](QSet<QString>& keys, const QString& key) {
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
    };
    auto at = [](QDate date, const db::ClockTime& time) { return date.toString(Qt::ISODate) + u' ' + time.text(); };

    for (const ReadFile& f : *s_files) {
        SCOPED_TRACE(f.file.path.toStdString());
        std::optional<TransactionRecord> previous;
        for (const DecodedLine& d : f.records) {
            if (const auto* t = std::get_if<TransactionRecord>(&d.record)) {
                // The second part of a split payment is the same use of the card, so it is not
                // keyed again.
                const bool splitPart = previous && previous->card == t->card
                    && qAbs(t->time.totalSeconds() - previous->time.totalSeconds()) <= 1;
                // Rejections and time-outs with raw application 0100 are not card uses; they also
                // do not become `previous`, so they cannot pair with a split.
                const bool skipped = t->isRejected() || (t->isTimeOut() && t->rawApplication == u"0100");
                if (!splitPart && !skipped)
                    once(cardUses, at(t->date, t->time) + t->card);
                // Time-outs are keyed by the main vehicle, so a bus's main file and its second
                // turnstile share one key space.
                if (t->isTimeOut() && t->rawApplication != u"0100")
                    once(timeOuts, f.file.mainVehicle + at(t->date, t->time));
                if (!skipped)
                    previous = *t;
            } else if (const auto* t = std::get_if<TimeOutRecord>(&d.record)) {
                once(timeOuts, f.file.mainVehicle + at(t->date, t->time));
            } else if (const auto* c = std::get_if<CheckpointRecord>(&d.record)) {
                once(checkpoints, at(c->date, c->time) + c->person);
            } else if (const auto* p = std::get_if<PickupRecord>(&d.record)) {
                once(pickups, at(p->date, p->time) + p->inspector);
            } else if (const auto* c = std::get_if<CrewClockRecord>(&d.record)) {
                // Only events 001 to 003 count as clock-ins; other events, such as 004, may
                // repeat.
                if (c->event == u"001" || c->event == u"002" || c->event == u"003")
                    once(clockIns, c->code + at(c->date, c->time));
            }
        }
    }
    // An empty set would make the uniqueness checks pass trivially, so each kind must actually
    // occur.
    EXPECT_GT(timeOuts.size(), 0);
    EXPECT_GT(checkpoints.size(), 0);
    EXPECT_GT(pickups.size(), 0);
}

// Runs against each dialect that ZARCOVIA_DIALECTS instantiates, on a database that
// InitializedDatabaseTest has already set up.
class GeneratorRegisters : public InitializedDatabaseTest {
protected:
    QString adminPassword() const override { return u"ADMIN1"_s; }

    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    // Returns -1 when the count query yields no row.
    qint64 count(const QString& table)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
        q.exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }
};

// One day, seed 11, five vehicles. The first writeRegisters must insert into seven tables in that
// order, finding no existing rows, and the table's row count must equal what was inserted.
TEST_P(GeneratorRegisters, RegistersCoverTheFilesAndWritingTwiceAddsNothing)
{
    QTemporaryDir dir;
    GeneratorOptions options = optionsFor(dir.path(), 11, 5);
    options.to = options.from;
    const GenerationSummary summary = GarageGenerator().generate(options);
    ASSERT_TRUE(summary.ok());
    const QList<ReadFile> files = readBack(summary);

    const RegisterSummary first = GarageGenerator().writeRegisters(database(), options);
    const QStringList tables = {u"EMPRESAS_TRANSPORTE"_s, u"APLICACOES"_s, u"MENSAGENS_VALIDADOR"_s, u"LINHAS"_s,
                                u"MANCARCE"_s,           u"MANCARRO"_s,   u"FOLFUNCI"_s};
    ASSERT_EQ(first.tables.size(), tables.size());
    QMap<QString, qint64> rows;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(first.tables[i].first, tables[i]);
        EXPECT_GT(first.tables[i].second.inserted, 0);
        EXPECT_EQ(first.tables[i].second.existing, 0);
        rows[tables[i]] = count(tables[i]);
        EXPECT_EQ(rows[tables[i]], first.tables[i].second.inserted);
    }
    // A second write must insert nothing, report every row from the first run as existing, and
    // leave the counts unchanged.
    const RegisterSummary again = GarageGenerator().writeRegisters(database(), options);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(again.tables[i].second.inserted, 0);
        EXPECT_EQ(again.tables[i].second.existing, first.tables[i].second.inserted);
        EXPECT_EQ(count(tables[i]), rows[tables[i]]);
    }

    // The sibling package's rows carry the company's integration code.
    auto company = database().prepare(u"SELECT ET_INT FROM EMPRESAS_TRANSPORTE WHERE ET_COD = 1"_s);
    company.exec();
    ASSERT_TRUE(company.next());
    // The integration code is compared with C_EMP of the main vehicles and used as FP_EMP in the
    // crew lookups below.
    const QString integration = company.text(u"ET_INT"_s);
    EXPECT_EQ(integration.size(), 3);

    // Every line has its 24 hourly bands, their quantities adding up to the day totals.
    auto bands = database().prepare(
        u"SELECT L_CODM, L_DU1_TOT, L_DO2_TOT, COUNT(*) AS N, SUM(LF_Q_DU1) AS DU1, SUM(LF_Q_DO2) AS DO2 "
        u"FROM LINHAS INNER JOIN LINHAS_FAIXAS ON LF_CODM = L_CODM GROUP BY L_CODM, L_DU1_TOT, L_DO2_TOT"_s);
    bands.exec();
    int linesWithBands = 0;
    while (bands.next()) {
        ++linesWithBands;
        EXPECT_EQ(bands.integer(u"N"_s), 24);
        EXPECT_EQ(bands.integer(u"DU1"_s), bands.integer(u"L_DU1_TOT"_s));
        EXPECT_EQ(bands.integer(u"DO2"_s), bands.integer(u"L_DO2_TOT"_s));
    }
    EXPECT_EQ(linesWithBands, rows[u"LINHAS"_s]);

    auto message = database().prepare(u"SELECT MV_DESC FROM MENSAGENS_VALIDADOR WHERE MV_COD = :c"_s);
    auto byMain = database().prepare(u"SELECT C_EMP, C_BIL2 FROM MANCARRO WHERE C_BIL = :v"_s);
    auto bySecond = database().prepare(u"SELECT C_BIL FROM MANCARRO WHERE C_BIL2 = :v"_s);
    auto line = database().prepare(u"SELECT L_TARIFA, L_EMP FROM LINHAS WHERE L_CODM = :l"_s);
    auto application = database().prepare(u"SELECT A_GRAT, A_VT FROM APLICACOES WHERE A_COD = :a"_s);
    auto crew = database().prepare(u"SELECT FP_CARTAO FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_DET = :det"_s);
    auto staffCard = database().prepare(u"SELECT COUNT(*) AS N FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_CARTAO = :c"_s);

    QMap<QString, qint64> fares;
    // Each line is queried once and cached, and the line's owner is checked on that first query.
    // The money units are divided by 100 to compare directly with valueCents.
    auto fareOf = [&](const QString& code) {
        if (!fares.contains(code)) {
            line.bind(u":l"_s, code.toInt()).exec();
            EXPECT_TRUE(line.next()) << "line " << code.toStdString();
            fares[code] = line.money(u"L_TARIFA"_s).units() / 100;
            EXPECT_EQ(line.text(u"L_EMP"_s), u"001"_s);
        }
        return fares[code];
    };

    // Main files are found through C_BIL, with C_EMP equal to the integration code;
    // second-turnstile files are found through C_BIL2 and must point back to a main number.
    for (const ReadFile& f : files) {
        SCOPED_TRACE(f.file.path.toStdString());
        const int number = f.file.vehicle.toInt();
        if (f.file.secondTurnstile) {
            bySecond.bind(u":v"_s, number).exec();
            ASSERT_TRUE(bySecond.next());
            EXPECT_GT(bySecond.integer(u"C_BIL"_s), 0);
        } else {
            byMain.bind(u":v"_s, number).exec();
            ASSERT_TRUE(byMain.next());
            EXPECT_EQ(byMain.text(u"C_EMP"_s), integration);
        }

        QSet<QString> crewCodes;
        QString currentLine;
        std::optional<TransactionRecord> previous;
        // A state 005 record sets the line the following transactions are charged on; transactions
        // before the first trip start are not checked.
        for (const DecodedLine& d : f.records) {
            if (const auto* s = std::get_if<StateChangeRecord>(&d.record)) {
                if (s->stateCode == u"005") {
                    currentLine = s->line;
                    fareOf(currentLine);
                }
                for (const QString& c : {s->driver, s->conductor}) {
                    // A code of all zeros stands for an empty crew seat and is not looked up.
                    if (c != u"0000000000")
                        crewCodes.insert(c);
                }
            }
            const auto* t = std::get_if<TransactionRecord>(&d.record);
            if (!t || currentLine.isEmpty())
                continue;
            const qint64 fare = fareOf(currentLine);
            // Cash and vouchers are charged at the line's fare, in one
            // record or split in two.
            const bool splitPart = t->countsAsSplit() && t->rawApplication == u"0400";
            const bool cash = t->rawApplication == u"0100" && t->application == u"0100";
            if (!splitPart && (cash || t->application == u"0400")) {
                EXPECT_EQ(t->valueCents, fare) << t->time.text().toStdString();
            }
            if (splitPart && previous && previous->card == t->card
                && qAbs(t->time.totalSeconds() - previous->time.totalSeconds()) <= 1) {
                EXPECT_EQ(previous->valueCents + t->valueCents, fare);
            }
            // Cash transactions must carry a card belonging to exactly one staff member of the
            // company.
            if (cash) {
                staffCard.bind(u":emp"_s, integration).bind(u":c"_s, t->card).exec();
                ASSERT_TRUE(staffCard.next());
                EXPECT_EQ(staffCard.integer(u"N"_s), 1) << "cash released with " << t->card.toStdString();
            }
            // Updated on every transaction after a trip start, so a split's second part finds its
            // first part here.
            previous = *t;
        }

        for (const QString& code : crewCodes) {
            // Crew members are registered under the last six characters of their code.
            crew.bind(u":emp"_s, integration).bind(u":det"_s, code.right(6)).exec();
            EXPECT_TRUE(crew.next()) << "crew " << code.toStdString();
        }

        // The rejected-card listing joins each rejection to its message.
        for (const RejectedRecord& r : recordsOf<RejectedRecord>(f)) {
            message.bind(u":c"_s, r.rejectionCode.toInt()).exec();
            ASSERT_TRUE(message.next()) << "rejection " << r.rejectionCode.toStdString();
            EXPECT_FALSE(message.text(u"MV_DESC"_s).isEmpty());
        }

        QSet<QString> applications;
        for (const TransactionRecord& t : recordsOf<TransactionRecord>(f))
            applications.insert(t.application);
        // Each application in the files must be registered. Comparing the strings "0600" and
        // higher marks gratuities, and exactly 0400, 0592 and 0594 must be flagged as vouchers.
        for (const QString& a : applications) {
            application.bind(u":a"_s, a.toInt()).exec();
            ASSERT_TRUE(application.next()) << "application " << a.toStdString();
            const bool gratuity = application.text(u"A_GRAT"_s) == u"S";
            const bool voucher = application.text(u"A_VT"_s) == u"S";
            EXPECT_EQ(gratuity, a >= u"0600") << a.toStdString();
            EXPECT_EQ(voucher, a == u"0400" || a == u"0592" || a == u"0594") << a.toStdString();
        }
    }
}

// Instantiates the parametrised test once for each configured database dialect.
ZARCOVIA_DIALECTS(GeneratorRegisters);

} // namespace
