// The desktop program ends on SIGTERM as closing it would, also while a
// message box holds it: a service manager or a session logging out must not
// find it stuck on an error nobody is there to read.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(DesktopProgram, SigtermEndsItWhileAnErrorBoxIsUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A protocol no driver serves: start-up stops on "connection failed" in
    // a message box and waits there.
    const QString ini = dir.filePath(QStringLiteral("zarcovia.INI"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DataBase]\nProtocolo=oracle-9\nBanco_de_Dados=ninguem\n");
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZARCOVIA_DESKTOP), {QStringLiteral("--ini"), ini});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Still there with its box up: it does not end by itself.
    EXPECT_FALSE(program.waitForFinished(2000));
    ASSERT_EQ(program.state(), QProcess::Running);

    program.terminate();   // SIGTERM
    const bool ended = program.waitForFinished(10000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
}

} // namespace
