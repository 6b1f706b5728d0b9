// Whole commands on real SQLite files: through the library's entry point,
// and through the program where another user or a signal is needed.
#include "cli/command_table.h"
#include "support/run_cli.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/test_databases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = testing_support::CliOutcome;
using testing_support::runCli;

// The program itself, as `user` (uid) when given: the permission cases
// only hold for someone who is not root.
Outcome runProgram(const QStringList& args, std::optional<int> user = std::nullopt)
{
    QProcess p;
    if (user)
        p.start(u"setpriv"_s, QStringList{u"--reuid=%1"_s.arg(*user), u"--regid=%1"_s.arg(*user),
                                          u"--clear-groups"_s, QString::fromUtf8(ZARCOVIA_CLI_PATH)} + args);
    else
        p.start(QString::fromUtf8(ZARCOVIA_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
}

class CliRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Another user reaches the files in the permission cases.
        QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7755));
        writeIni(u"Banco_de_Dados="_s + dbPath());
    }
    QString dbPath() const { return m_dir.filePath(u"z.db"_s); }
    QString ini() const { return m_dir.filePath(u"z.INI"_s); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeIni(const QString& databaseLine)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((u"[DataBase]\nProtocolo=sqlite\n"_s + databaseLine + u"\n[Empresa]\nId=1\n"_s).toUtf8());
    }
    Outcome cli(const QString& line) { return runCli(QStringList{u"--ini"_s, ini()} + line.split(u' ', Qt::SkipEmptyParts)); }
    Outcome initDb()
    {
        const Outcome o = cli(u"init-db --admin-user DEMO"_s);
        EXPECT_EQ(o.code, cli::Ok) << o.err.toStdString();
        return o;
    }
    qint64 count(const QString& table)
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dbPath();
        s.mayCreate = false;
        db::Database d(s);
        auto q = d.prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
        q.exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    QTemporaryDir m_dir;
};

// The three commands of a demo, one after the other, on a new file.
TEST_F(CliRunTest, InitGenerateAndImportOnANewDatabase)
{
    const Outcome init = initDb();
    EXPECT_TRUE(init.out.contains(u"Usuário administrador criado: DEMO"_s));
    EXPECT_TRUE(init.out.endsWith(u"Banco de dados pronto.\n"_s)) << init.out.toStdString();

    const Outcome generated = cli(u"generate-garage --folder %1 --from 07/10/2024 --to 08/10/2024 --vehicles 3 "
                                  u"--registers"_s.arg(path(u"g"_s)));
    ASSERT_EQ(generated.code, cli::Ok) << generated.err.toStdString();
    EXPECT_GT(count(u"EMPRESAS_TRANSPORTE"_s), 0);

    const Outcome imported =
        cli(u"import-garage --company 1 --folder %1 --from 07/10/2024 --to 08/10/2024"_s.arg(path(u"g"_s)));
    ASSERT_EQ(imported.code, cli::Ok) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(u"Processo realizado com sucesso."_s)) << imported.out.toStdString();
    // Trips come from the GPS in a new installation (P_GPS_EMP 1): kind 2 is not read.
    EXPECT_GT(count(u"PROUTILI"_s), 0);
    EXPECT_EQ(count(u"PROTXT"_s), 8);   // three vehicles, two days, two of the second turnstile

    // A second run finds every file already imported and adds nothing.
    const qint64 uses = count(u"PROUTILI"_s);
    EXPECT_EQ(cli(u"import-garage --company 1 --folder %1 --from 07/10/2024 --to 08/10/2024"_s.arg(path(u"g"_s))).code,
              cli::Ok);
    EXPECT_EQ(count(u"PROUTILI"_s), uses);

    EXPECT_EQ(cli(u"check-tables"_s).code, cli::Ok);
}

// Refusals that must leave nothing behind.
TEST_F(CliRunTest, MissingOrUnnamedDatabaseIsNeverCreated)
{
    for (const QString& line : {u"check-tables"_s, u"import-employees --file %1"_s.arg(ini()),
                                u"delete-movement --company 1 --from 01/01/2024 --to 01/01/2024 --kinds 1"_s,
                                u"report Trec_linhas --text --set lin=1"_s}) {
        SCOPED_TRACE(line.toStdString());
        const Outcome o = cli(line);
        EXPECT_EQ(o.code, cli::ConnectionFailed);
        EXPECT_TRUE(o.err.contains(u"Banco de dados não encontrado: "_s + dbPath())) << o.err.toStdString();
        EXPECT_FALSE(QFile::exists(dbPath()));
    }

    // A bad administrator is refused before the file is made.
    EXPECT_EQ(cli(u"init-db --admin-user ADMINISTRADOR"_s).code, cli::Usage);
    EXPECT_FALSE(QFile::exists(dbPath()));

    writeIni(u"Banco_de_Dados="_s);
    for (const QString& line : {u"init-db"_s, u"check-tables"_s}) {
        const Outcome o = cli(line);
        EXPECT_EQ(o.code, cli::NoConfiguration);
        EXPECT_TRUE(o.err.contains(u"Banco_de_Dados"_s)) << o.err.toStdString();
        EXPECT_FALSE(o.out.contains(u"pronto"_s));
    }
}

TEST_F(CliRunTest, AFileThatIsNotADatabaseFails)
{
    for (const QByteArray& bytes : {QByteArray(8192, '\xA5'), QByteArray("SQLite format 3\0garbage", 24)}) {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        for (const QString& line : {u"check-tables"_s, u"init-db"_s}) {
            SCOPED_TRACE(line.toStdString());
            const Outcome o = cli(line);
            EXPECT_NE(o.code, cli::Ok);
            EXPECT_TRUE(o.err.contains(u"não é um banco de dados SQLite utilizável"_s)) << o.err.toStdString();
        }
    }
}

// Report dates are typed DD/MM/AAAA whatever the configured display format;
// the report gets them as its date fields would show them.
TEST_F(CliRunTest, ReportDatesFollowTheDisplayFormat)
{
    writeIni(u"Banco_de_Dados="_s + dbPath() + u"\n[Mascaras]\nData_display=dd-mm-yyyy"_s);
    initDb();
    const Outcome o = runProgram({u"--ini"_s, ini(), u"report"_s, u"Trec_timeout"_s, u"--set"_s, u"dat1=7/10/2024"_s,
                                  u"--set"_s, u"dat2=08/10/24"_s, u"--text"_s});
    EXPECT_EQ(o.code, cli::Ok) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(u"07-10-2024 a 08-10-2024"_s)) << o.out.toStdString();
}

TEST_F(CliRunTest, ATruncatedDatabaseFails)
{
    initDb();
    ASSERT_TRUE(QFile::resize(dbPath(), 20000));
    const Outcome o = cli(u"check-tables"_s);
    EXPECT_NE(o.code, cli::Ok);
    EXPECT_TRUE(o.err.contains(u"não é um banco de dados SQLite utilizável"_s)) << o.err.toStdString();
}

// A statement refused for another reason than "already exists" (an index
// asked on a view) fails the command while the counters still print.
TEST_F(CliRunTest, ARealStatementFailureFailsCheckTables)
{
    initDb();
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dbPath();
        db::Database d(s);
        d.exec(u"DROP TABLE MANCARRO"_s);
        d.exec(u"CREATE VIEW MANCARRO AS SELECT 1 AS C_EMP, 2 AS C_GPS"_s);
    }
    const Outcome o = cli(u"check-tables"_s);
    EXPECT_EQ(o.code, cli::Failed);
    EXPECT_TRUE(o.out.contains(u"Criação de Índices"_s));
    EXPECT_TRUE(o.out.contains(u"Fim da Verificação"_s));
    EXPECT_TRUE(o.err.contains(u"MANCARRO"_s)) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(u"already exists"_s)) << "only the real failures are listed";
}

TEST_F(CliRunTest, BytesFromFilesAndArgumentsReachTheTerminalEscaped)
{
    initDb();
    const QString folder = path(u"g\x1b]0;pwned\x07"_s);
    const Outcome o = cli(u"import-garage --company 1 --folder %1 --from 07/10/2024 --to 08/10/2024"_s.arg(folder));
    EXPECT_EQ(o.code, cli::Usage);
    EXPECT_FALSE(o.err.contains(QChar(0x1b)));
    EXPECT_FALSE(o.err.contains(QChar(0x07)));
    EXPECT_TRUE(o.err.contains(u"g\\x1B]0;pwned\\x07"_s)) << o.err.toStdString();
}

TEST_F(CliRunTest, ReadOnlyDatabaseAndUnreadableFileAreReported)
{
    initDb();
    ASSERT_EQ(cli(u"generate-garage --folder %1 --from 07/10/2024 --to 07/10/2024 --vehicles 1"_s.arg(path(u"g"_s)))
                  .code,
              cli::Ok);
    const QString tg = QDir(path(u"g/20241007"_s)).entryInfoList({u"TG*.TXT"_s}).value(0).filePath();
    ASSERT_FALSE(tg.isEmpty());
    // Root writes whatever the permissions say: run as nobody then, who
    // owns nothing here.
    const std::optional<int> user = geteuid() == 0 ? std::optional<int>(65534) : std::nullopt;
    const QStringList ini{u"--ini"_s, this->ini()};
    const QStringList import{u"import-garage"_s, u"--company"_s, u"1"_s, u"--folder"_s, path(u"g"_s),
                             u"--from"_s, u"07/10/2024"_s, u"--to"_s, u"07/10/2024"_s};
    const QStringList read{u"read-garage"_s, u"--file"_s, tg, u"--action"_s, u"states"_s};
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

    // The file write-protected, the folder open to all (the journal and the
    // WAL index can be made).
    QFile::setPermissions(dbPath(), readOnly);
    QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777));
    Outcome o = runProgram(ini + import, user);
    EXPECT_EQ(o.code, cli::Failed) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(u"O banco de dados não pode ser gravado"_s)) << o.err.toStdString();
    EXPECT_EQ(count(u"PROTXT"_s), 0);
    o = runProgram(ini + read, user);
    EXPECT_EQ(o.code, cli::Ok) << "reading needs no writing: " << o.err.toStdString();

    // The folder write-protected as well: not even the WAL index can be made.
    QFile::setPermissions(m_dir.path(), QFile::Permissions(0x5555));
    o = runProgram(ini + import, user);
    EXPECT_NE(o.code, cli::Ok);
    EXPECT_TRUE(o.err.contains(u"O banco de dados não pode ser gravado"_s)) << o.err.toStdString();
    QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777));
    EXPECT_EQ(count(u"PROTXT"_s), 0);

    QFile::setPermissions(tg, QFile::WriteOwner);
    o = runProgram(ini + read, user);
    EXPECT_EQ(o.code, cli::Failed) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(u"Não foi possível ler o arquivo: "_s + tg)) << o.err.toStdString();
}

} // namespace

namespace {

// Ctrl+C while a command waits (here on a password file that is a FIFO
// nobody writes to) ends it with 130.
TEST(CliSignals, CtrlCExitsWith130)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"senha"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess p;
    p.start(QString::fromUtf8(ZARCOVIA_CLI_PATH),
            {u"--ini"_s, dir.filePath(u"z.INI"_s), u"init-db"_s, u"--admin-password-file"_s, fifo});
    ASSERT_TRUE(p.waitForStarted());
    // Signal only once the program catches SIGINT (its mask in /proc).
    const QString status = u"/proc/%1/status"_s.arg(p.processId());
    bool catching = false;
    for (int i = 0; i < 500 && !catching; ++i) {
        QFile f(status);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("SigCgt:"))
                    catching = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1;
        }
        if (!catching)
            QThread::msleep(20);
    }
    ASSERT_TRUE(catching);
    QThread::msleep(100);   // and is waiting on the FIFO
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), cli::Interrupted);
}

} // namespace
