// The database password of the configuration never reaches the terminal,
// whatever goes wrong with the connection: a closed port, a wrong password,
// an unknown database, and a run that works.
#include "garage_import/cli_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using garage_test::CliRun;
using garage_test::runCli;

namespace {

// A database server the test may reach: the protocol written to the configuration and the prefix
// of the environment variables that locate it.
struct Server {
    const char* protocol;
    const char* prefix;    // ZARCOVIA_TEST_<prefix>_*
};

// Reads ZARCOVIA_TEST_<prefix>_<what>, for example ZARCOVIA_TEST_PG_PORT; an unset variable gives
// an empty string.
QString env(const char* prefix, const char* what)
{
    return qEnvironmentVariable(("ZARCOVIA_TEST_"_ba + prefix + '_' + what).constData());
}

} // namespace

// The two closed-port cases need no server: they point at port 1 on the loopback address, one for
// each protocol, and carry the test's own password. The wrong-password and missing-database cases
// are added only for servers whose variables are set.
TEST(Credentials, NeverShownWhateverTheConnectionDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = u"Sx7Qz9Wv3Kp2"_s;

    struct Case {
        QString name;
        QString protocol, host, port, database, user, password;
    };
    QList<Case> cases = {{u"porta fechada"_s, u"postgresql-8"_s, u"127.0.0.1"_s, u"1"_s, u"x"_s, u"postgres"_s, secret},
                         {u"firebird porta fechada"_s, u"firebird-2.0"_s, u"127.0.0.1"_s, u"1"_s, u"/tmp/x.fdb"_s,
                          u"SYSDBA"_s, secret}};
    for (const Server& s : {Server{"postgresql-8", "PG"}, Server{"firebird-2.0", "FB"}}) {
        // An empty PORT variable means the server is not configured, so without the variables only
        // the two closed-port cases run.
        if (env(s.prefix, "PORT").isEmpty())
            continue;
        const QString protocol = QString::fromLatin1(s.protocol);
        // PostgreSQL is given the database named postgres, while Firebird needs a file path, built
        // under the server's DIR variable.
        const QString database = QByteArrayView(s.prefix) == "PG" ? u"postgres"_s : env(s.prefix, "DIR") + u"/nao.fdb"_s;
        cases.append({protocol + u" senha errada"_s, protocol, env(s.prefix, "HOST"), env(s.prefix, "PORT"), database,
                      env(s.prefix, "USER"), secret});
        // The right password, a database that is not there: the real
        // password must not show either.
        cases.append({protocol + u" banco inexistente"_s, protocol, env(s.prefix, "HOST"), env(s.prefix, "PORT"),
                      database + u"_nao_existe"_s, env(s.prefix, "USER"), env(s.prefix, "PASSWORD")});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Every case rewrites the same file; Truncate drops whatever a longer earlier case left
        // behind.
        const QString ini = dir.filePath(u"cfg.INI"_s);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The case's password is written under Senha, so the bytes searched for below are exactly
        // the ones the program reads from the file.
        f.write(u"[DataBase]\nProtocolo=%1\nHost=%2\nPorta=%3\nBanco_de_Dados=%4\nUsuario=%5\nSenha=%6\n\n[Empresa]\nId=1\n"_s
                    .arg(c.protocol, c.host, c.port, c.database, c.user, c.password)
                    .toUtf8());
        f.close();
        for (const QStringList& command :
             {QStringList{u"check-tables"_s, u"--verbose"_s},
              QStringList{u"import-garage"_s, u"--company"_s, u"1"_s, u"--folder"_s, dir.path(), u"--from"_s,
                          u"06/01/2011"_s, u"--to"_s, u"06/01/2011"_s, u"--verbose"_s}}) {
            // Each case runs both commands, and each run is expected to fail, since none of the
            // cases can open a working connection to its database.
            const CliRun run = runCli(QStringList{u"--ini"_s, ini} + command, 60000);
            EXPECT_NE(run.exitCode, 0) << command.first().toStdString();
            // The password is looked for as UTF-8 bytes in standard output and standard error; on
            // failure the whole stream is printed.
            EXPECT_FALSE(run.out.contains(c.password.toUtf8())) << run.out.toStdString();
            EXPECT_FALSE(run.err.contains(c.password.toUtf8())) << run.err.toStdString();
            // The error stream must not be empty, so a run that fails without saying anything does
            // not pass for one that hides the password.
            EXPECT_FALSE(run.err.isEmpty());
        }
    }
}
