// zarcovia-cli import-garage killed (SIGKILL) at moments spread over a run,
// then run again to its end: every table of the database must equal that of
// an import never interrupted. SQLite, real processes, real files.
#include "garage_import/cli_process.h"
#include "garage_import/table_dump.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks that the CLI's import-garage command leaves the same database whether or not an earlier
// run on it was killed, and that two runs started together write each row once. SetUp builds a
// base SQLite database and a generated garage folder in a temporary directory. Each test copies
// that base to fresh names with copyBase before importing, so runs share files only when the test
// means them to. Every CLI call goes through an INI file that ini rewrites next to its database.
// everyTable reads back all tables through withDatabase, and each import is compared with a clean
// one.
class KillMidImport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The base database is created before generate-garage runs against it, so the order of
        // these two calls matters.
        ASSERT_EQ(cli(databasePath(u"base"_s), {u"init-db"_s}), 0);
        // The generated window matches the --from and --to that importArguments passes, so the
        // import covers every generated day.
        ASSERT_EQ(cli(databasePath(u"base"_s), {u"generate-garage"_s, u"--folder"_s, garage(), u"--from"_s,
                                                u"06/01/2011"_s, u"--to"_s, u"07/01/2011"_s, u"--vehicles"_s,
                                                u"8"_s, u"--seed"_s, u"11"_s, u"--registers"_s}),
                  0);
        // Trips come from the garage files, as on a site without GPS.
        withDatabase(databasePath(u"base"_s), [](QSqlDatabase& db) {
            QSqlQuery(db).exec(u"UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"_s);
        });
    }

    QString garage() const { return m_dir.filePath(u"garagem"_s); }
    QString databasePath(const QString& name) const { return m_dir.filePath(name + u".db"_s); }

    QString ini(const QString& database) const
    {
        const QString path = database + u".INI"_s;
        QFile f(path);
        // Truncated and rewritten on every call, so the file names this database even if an
        // earlier call wrote another; if the open fails, the path is still returned.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("[Mascaras]\nData_gravacao=dd/mm/yyyy\nData_display=dd/mm/yyyy\n\n[DataBase]\nProtocolo=sqlite\n"
                    "Banco_de_Dados=" + QFile::encodeName(database) + "\n\n[Empresa]\nId=1\n");
        }
        return path;
    }

    QStringList importArguments(const QString& database) const
    {
        return {u"--ini"_s,  ini(database),     u"import-garage"_s, u"--company"_s, u"1"_s, u"--folder"_s,
                garage(),    u"--from"_s,       u"06/01/2011"_s,    u"--to"_s,      u"07/01/2011"_s};
    }

    int cli(const QString& database, QStringList arguments)
    {
        // Prepending in reverse order leaves --ini and its path ahead of the subcommand, the same
        // order importArguments builds.
        arguments.prepend(ini(database));
        arguments.prepend(u"--ini"_s);
        return garage_test::runCli(arguments).exitCode;
    }

    int import(const QString& database) { return garage_test::runCli(importArguments(database)).exitCode; }

    template <typename F>
    void withDatabase(const QString& path, F work)
    {
        // The path is part of the connection name, so connections to different databases get
        // distinct Qt names.
        const QString name = u"kill-test-"_s + path;
        {
            // The inner scope destroys this handle before removeDatabase; Qt needs that to drop
            // the connection without a still-in-use warning.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            work(db);
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Every table of the database, each as its sorted rows.
    QMap<QString, QStringList> everyTable(const QString& path)
    {
        QMap<QString, QStringList> tables;
        withDatabase(path, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
            // Names are gathered before any dump, so the listing query has finished before
            // tableDump queries the same connection.
            QStringList names;
            while (q.next())
                names << q.value(0).toString();
            for (const QString& t : names)
                tables.insert(t, garage_test::tableDump(db, t));
        });
        return tables;
    }

    void copyBase(const QString& to)
    {
        // The -wal and -shm companions are copied when present, so a base in WAL mode arrives
        // whole; each target is removed first because QFile::copy does not overwrite.
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
            QFile::remove(to + suffix);
            if (QFile::exists(databasePath(u"base"_s) + suffix))
                ASSERT_TRUE(QFile::copy(databasePath(u"base"_s) + suffix, to + suffix));
        }
    }

    // Removed with the fixture; it holds the garage folder, every database and every INI.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(KillMidImport, AKilledImportRunAgainLeavesWhatACleanImportLeaves)
{
    const QString clean = databasePath(u"limpo"_s);
    copyBase(clean);
    QElapsedTimer timer;
    timer.start();
    // The clean import is timed so that kill moments can be spread across its length.
    ASSERT_EQ(import(clean), 0);
    const qint64 runMs = timer.elapsed();
    const QMap<QString, QStringList> expected = everyTable(clean);
    // Ensures the generated data is large enough for kills to land while work is still going on.
    ASSERT_GT(expected.value(u"PROUTILI"_s).size(), 1000);
    ASSERT_GT(expected.value(u"PROTXT"_s).size(), 10);

    // Kill points spread over the first 80 % of the clean run's time (a
    // later one may find the run already done), each moved by a random
    // amount within its slice; the seed is printed so that a failure can be
    // replayed.
    const quint32 seed = qEnvironmentVariableIsSet("ZARCOVIA_KILL_SEED")
        ? quint32(qEnvironmentVariableIntValue("ZARCOVIA_KILL_SEED"))
        : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    constexpr int kPoints = 6;
    int killedMidRun = 0;
    for (int i = 0; i < kPoints; ++i) {
        // Slice i runs from 0.8·runMs·i/6 to 0.8·runMs·(i+1)/6, and the draw places the kill
        // inside it. For example, runMs 3000, i 2 and draw 50 give 3000·8·250/6000 = 1000 ms.
        // Multiplying before dividing keeps the integer result from collapsing to zero.
        const qint64 at = runMs * 8 * (i * 100 + random.bounded(100)) / (kPoints * 1000);
        SCOPED_TRACE("semente " + std::to_string(seed) + ", morto em " + std::to_string(at) + " ms de "
                     + std::to_string(runMs));
        const QString database = databasePath(u"morto%1"_s.arg(i));
        copyBase(database);

        QProcess victim;
        // Output is discarded so the victim never blocks on a pipe that nobody reads.
        victim.setStandardOutputFile(QProcess::nullDevice());
        victim.setStandardErrorFile(QProcess::nullDevice());
        victim.start(QStringLiteral(ZARCOVIA_CLI), importArguments(database));
        ASSERT_TRUE(victim.waitForStarted());
        // False means the run was still going after at ms. A run that ended first is not counted
        // as killed, but it is still re-run and compared.
        if (!victim.waitForFinished(int(at))) {
            victim.kill();
            // Reaps the killed process so its files are closed before the second run opens the
            // same database.
            victim.waitForFinished();
            ++killedMidRun;
        }
        ASSERT_EQ(import(database), 0);
        const QMap<QString, QStringList> got = everyTable(database);
        ASSERT_EQ(got.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
    }
    // At least three of the six runs must really have been killed; otherwise interruption went
    // untested.
    EXPECT_GE(killedMidRun, kPoints / 2);
}

TEST_F(KillMidImport, TwoProcessesImportingTheSameFolderWriteEveryRowOnce)
{
    const QString clean = databasePath(u"limpo"_s);
    copyBase(clean);
    ASSERT_EQ(import(clean), 0);
    const QMap<QString, QStringList> expected = everyTable(clean);
    // The PROTXT row count of the clean import sets the log budget checked below.
    const int files = int(expected.value(u"PROTXT"_s).size());

    // Both started together on the same database: each file is claimed by
    // one run, the other waits for it and then passes it by in one line.
    const QString shared = databasePath(u"dois"_s);
    copyBase(shared);
    QProcess first, second;
    // Both processes are started before either is awaited, so their imports overlap on the same
    // database.
    for (QProcess* p : {&first, &second})
        p->start(QStringLiteral(ZARCOVIA_CLI), importArguments(shared));
    for (QProcess* p : {&first, &second}) {
        // 300000 ms caps each wait at five minutes.
        ASSERT_TRUE(p->waitForFinished(300000));
        const QByteArray output = p->readAllStandardOutput() + p->readAllStandardError();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << output.toStdString();
        // Short logs: nothing is reported per row.
        EXPECT_FALSE(output.contains("I-0")) << output.toStdString();
        // Three lines per PROTXT row plus ten; with 40 rows that allows 130 lines.
        EXPECT_LE(output.count('\n'), 3 * files + 10) << output.toStdString();
    }
    const QMap<QString, QStringList> got = everyTable(shared);
    ASSERT_EQ(got.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
}
