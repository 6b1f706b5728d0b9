// Garage files as a new site's folders hold them: any line end, names with
// impossible dates, entries that are not files, files far too large, files
// without a record. Each is imported whole or refused whole, with a message,
// and a refused file stays importable.
#include "garage_import/garage_builder.h"
#include "demo_data/garage_generator.h"
#include "garage_import/import_run.h"
#include "garage_import/table_dump.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace garage;
using demo::GarageGenerator;
using demo::GeneratorOptions;
using demo::GenerationSummary;
using demo::GeneratedFile;
using namespace garage_test;
using testing_support::InitializedDatabaseTest;

namespace {

// The one day both generated and imported; the day folder is named from it as yyyyMMdd, so files
// written below land in garagem/20110106.
const QDate kDay(2011, 1, 6);

// Each test starts with one day of generated garage files already on disk and their registers in
// the database, then adds its own odd entries to the same day folder and runs the import over the
// whole folder.
class OutsideFilesTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // The base may skip the test or fail while setting up the database; in either case nothing
        // is generated.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_generator.folder = m_dir.filePath(u"garagem"_s);
        m_generator.from = m_generator.to = kDay;
        m_generator.vehicles = 2;
        // A fixed seed with two vehicles keeps the generated files and the imported rows the same
        // on every run, so results can be compared.
        m_generator.seed = 5;
        m_generated = GarageGenerator().generate(m_generator);
        ASSERT_TRUE(m_generated.ok()) << m_generated.error.toStdString();
        GarageGenerator().writeRegisters(database(), m_generator);
    }

    QString dayFolder() const { return QDir(m_generator.folder).filePath(kDay.toString(u"yyyyMMdd"_s)); }
    QString inDayFolder(const QString& name) const { return QDir(dayFolder()).filePath(name); }

    // Builds the run for company 001 over the single day with every kind selected; by default it
    // writes movement, and file is empty unless a test names one.
    RunResult run(RecordingFeedback& feedback, RunAction action = RunAction::WriteMovement, const QString& file = {})
    {
        RunOptions o;
        o.company = u"001"_s;
        o.from = o.to = kDay;
        o.kinds.fill(true);
        o.folder = m_generator.folder;
        o.action = action;
        o.file = file;
        return ImportRun(database(), o).run(feedback);
    }

    // The dumps follow kImportTables order, so index 2 of the result is always the third import
    // table.
    QList<QStringList> dump()
    {
        QList<QStringList> tables;
        for (const QString& t : kImportTables)
            tables << tableDump(database().qt(), t);
        return tables;
    }

    // Empties every import table so that the next run's dump holds only that run's rows.
    void clearImport()
    {
        for (const QString& t : kImportTables)
            database().exec(u"DELETE FROM "_s + t);
    }

    // PROTXT dump lines are joined with '|', and field 1 is the file name; sorting makes the list
    // comparable with generatedNames, which is sorted too.
    QStringList registry()
    {
        QStringList names = tableDump(database().qt(), u"PROTXT"_s);
        for (QString& n : names)
            n = n.section(u'|', 1, 1);
        names.sort();
        return names;
    }

    // Only non-empty error lines count as shown to the user; the tests check for log-only entries
    // by their absence here.
    static QStringList shown(const RecordingFeedback& f)
    {
        QStringList out;
        for (const QString& e : f.errorLines)
            if (!e.isEmpty())
                out << e;
        return out;
    }

    // The ASSERT only leaves this helper, so the caller goes on after a failed open.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }

    // EXPECT rather than ASSERT, so a failed open still returns, giving an empty array.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    QStringList generatedNames() const
    {
        QStringList names;
        for (const GeneratedFile& f : m_generated.files)
            names << QFileInfo(f.path).fileName();
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
    GeneratorOptions m_generator;
    GenerationSummary m_generated;
};

} // namespace

TEST_P(OutsideFilesTest, EveryLineEndGivesTheSameRows)
{
    QList<QByteArray> original;
    // Normalising to LF first lets each ending be made by one replace; replacing "\n" in CRLF text
    // with "\r\n" would give "\r\r\n".
    for (const GeneratedFile& f : m_generated.files)
        original << read(f.path).replace("\r\n", "\n");

    QList<QList<QStringList>> results;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // The trace shows the ending as hex, for example 0d0a for CRLF.
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        for (qsizetype i = 0; i < m_generated.files.size(); ++i)
            write(m_generated.files[i].path, QByteArray(original[i]).replace("\n", end));
        // Clearing before each run keeps one ending's rows from adding to the next one's dump.
        clearImport();
        RecordingFeedback feedback;
        const RunResult result = run(feedback);
        EXPECT_EQ(result.filesRead, m_generated.files.size());
        EXPECT_EQ(registry(), generatedNames());
        results << dump();
        // More than 100 card-use rows ensures that the equality checks below compare real data and
        // not empty tables.
        EXPECT_GT(results.last()[2].size(), 100);   // card uses
    }
    // The LF and CR imports must match the CRLF import table for table, row for row.
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST_P(OutsideFilesTest, AFileWithoutRecordsIsReportedAndGetsNoRegistryRow)
{
    const QByteArray header = garage_test::header("001", "0000009001");
    const QString name = u"TG001_09001_01_0001_1_20110107_120000.TXT"_s;
    const struct {
        const char* name;
        QByteArray content;
        QString logged;   // after the path
    } cases[] = {
        {"header only", header + "\r\n", u"Nenhum registro lido no arquivo "_s},
        {"header and unknown lines", header + "\r\n999 xyz\r\n\r\n", u"Nenhum registro lido no arquivo "_s},
        {"empty", QByteArray(), u"Arquivo não lido (a primeira linha não é um cabeçalho) "_s},
        {"a record first", State{.code = "005", .date = kDay, .time = u"06:00:00"_s}.bytes() + "\r\n",
         u"Arquivo não lido (a primeira linha não é um cabeçalho) "_s},
    };
    // Every case reuses the same file name, so the refused file must leave no registry row that
    // would block the valid version written afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearImport();
        const QString path = inDayFolder(name);
        write(path, c.content);
        RecordingFeedback feedback;
        run(feedback);
        // The expected log line is the message followed directly by the file's full path.
        EXPECT_TRUE(feedback.logLines.contains(c.logged + path)) << feedback.logLines.join(u'\n').toStdString();
        EXPECT_EQ(registry(), generatedNames());

        // Once the file holds its records it is imported.
        write(path, header + "\r\n" + State{.code = "005", .date = kDay, .time = u"06:00:00"_s}.bytes() + "\r\n"
                        + Txn{.date = kDay, .time = u"06:10:00"_s}.bytes() + "\r\n");
        RecordingFeedback again;
        run(again);
        // A header, one state and one transaction are enough for the name to reach the registry,
        // which proves the earlier refusal left nothing behind.
        EXPECT_TRUE(registry().contains(name));
        // Removed so that the next case starts without this file in the folder.
        QFile::remove(path);
    }
}

TEST_P(OutsideFilesTest, ANameWithoutARealCollectionDateIsRefused)
{
    // The content comes from a generated file, so only the name can be the cause of a refusal.
    const QByteArray content = read(m_generated.files.first().path);
    // February 31 is an impossible date, XXXXXXXX is not digits, the third name has no date field,
    // and the fourth date has only seven digits.
    const QStringList bad = {u"TG001_09001_01_0001_1_20240231_120000.TXT"_s,
                             u"TG001_09002_01_0001_1_XXXXXXXX_120000.TXT"_s, u"TG001_09003.TXT"_s,
                             u"TG001_09004_01_0001_1_2011010_.TXT"_s};
    for (const QString& name : bad)
        write(inDayFolder(name), content);

    RecordingFeedback feedback;
    run(feedback);
    for (const QString& name : bad) {
        const QString text = u"Data de coleta inválida no nome do arquivo: "_s + name;
        EXPECT_TRUE(shown(feedback).contains(text)) << name.toStdString();
        EXPECT_TRUE(feedback.logLines.contains(text)) << name.toStdString();
    }
    // The generated files went in, nothing of the refused ones: the same
    // content under a good name would have doubled nothing either, since its
    // registry row is by name, so count the registry and the log dates.
    EXPECT_EQ(registry(), generatedNames());
    // No usage row may lack PU_LOG after the run.
    auto q = database().prepare(u"SELECT COUNT(*) AS N FROM PROUTILI WHERE PU_LOG IS NULL"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"N"_s), 0);
}

TEST_P(OutsideFilesTest, EntriesThatAreNotRegularFilesAreListedAndNeverRead)
{
    // Every entry has a well-formed name and date, so only its kind can keep it out.
    const QString folder = inDayFolder(u"TG001_09001_01_0001_1_20110107_120000.TXT"_s);
    const QString fifo = inDayFolder(u"TG001_09002_01_0001_1_20110107_120000.TXT"_s);
    const QString dangling = inDayFolder(u"TG001_09003_01_0001_1_20110107_120000.TXT"_s);
    const QString zero = inDayFolder(u"TG001_09004_01_0001_1_20110107_120000.TXT"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening a FIFO with no writer would block the run for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"nao-existe"_s), dangling));
    // A link to /dev/zero would give endless bytes if it were read.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));

    RecordingFeedback feedback;
    const RunResult result = run(feedback);
    for (const QString& path : {folder, fifo, dangling, zero})
        EXPECT_TRUE(feedback.logLines.contains(u"Ignorado (não é um arquivo comum): "_s + path)) << path.toStdString();
    // Only the generated files count as read; none of the four entries adds to filesRead.
    EXPECT_EQ(result.filesRead, m_generated.files.size());
    EXPECT_EQ(registry(), generatedNames());
    // Ignored entries go to the log only, never to the shown errors.
    EXPECT_TRUE(shown(feedback).filter(u"Ignorado"_s).isEmpty());

    // Chosen alone for a listing, the device is not read either.
    RecordingFeedback listing;
    // Even when named alone for a states listing, the device link yields exactly one reading error
    // and nothing else.
    run(listing, RunAction::ReadStates, zero);
    EXPECT_EQ(listing.messages, QStringList{u"Erro Lendo Registros no arquivo "_s + zero});
}

TEST_P(OutsideFilesTest, AFileOrALineFarTooLargeIsRefusedWithoutReadingIt)
{
    const QByteArray start = garage_test::header("001", "0000009001") + "\r\n"
        + State{.code = "005", .date = kDay, .time = u"06:00:00"_s}.bytes() + "\r\n";
    // Sparse: 300 MB on paper, nothing on disk.
    const QString huge = inDayFolder(u"TG001_09001_01_0001_1_20110107_120000.TXT"_s);
    write(huge, start);
    // Extending the file adds no written data, yet its size of 300 × 1024 × 1024 bytes exceeds the
    // 256 MB limit.
    ASSERT_TRUE(QFile::resize(huge, 300LL * 1024 * 1024));
    const QString longLine = inDayFolder(u"TG001_09002_01_0001_1_20110107_120000.TXT"_s);
    write(longLine, start + QByteArray(100 * 1024, '7') + "\r\n");

    RecordingFeedback feedback;
    run(feedback);
    const QStringList expected = {
        u"Arquivo recusado "_s + huge + u": Arquivo maior que o limite de 256 MB"_s,
        u"Arquivo recusado "_s + longLine + u": Linha 3 maior que o limite de 65536 bytes"_s,
    };
    for (const QString& text : expected) {
        EXPECT_TRUE(shown(feedback).contains(text)) << text.toStdString();
        EXPECT_TRUE(feedback.logLines.contains(text)) << text.toStdString();
    }
    // Neither refused file reaches the registry; only the generated files do.
    EXPECT_EQ(registry(), generatedNames());
}

ZARCOVIA_DIALECTS(OutsideFilesTest);
