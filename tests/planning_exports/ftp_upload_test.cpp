// The upload against the private FTP server of the test servers.

#include "platform/ftp/tupload.h"
#include "platform/ftp/upload.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records every listener callback: the size given at the start, each progress line as
// transferredText formats it, how many times the transfer ended, and each status line. expected
// starts at -1 so that a missing begin() call shows.
class Recorder : public ftp::Listener {
public:
    void begin(qint64 n) override { expected = n; }
    void transferred(qint64 n) override { progress << ftp::transferredText(n); }
    void ended() override { endedCount++; }
    void status(const QString& line) override { statuses << line; }
    qint64 expected = -1;
    QStringList progress, statuses;
    int endedCount = 0;
};

class FtpUpload : public ::testing::Test {
protected:
    ftp::Settings server;
    QString root;
    QTemporaryDir dir;

    // Without a host the tests are skipped, unless ZARCOVIA_REQUIRE_SERVERS is set. FAIL() returns
    // from SetUp, so in that case the skip is never reached.
    void SetUp() override
    {
        const QString host = qEnvironmentVariable("ZARCOVIA_TEST_FTP_HOST");
        if (host.isEmpty()) {
            if (qEnvironmentVariableIsSet("ZARCOVIA_REQUIRE_SERVERS"))
                FAIL() << "servidor FTP de teste não configurado";
            GTEST_SKIP() << "servidor FTP de teste não configurado";
        }
        server = ftp::Settings::fromValues(host, qEnvironmentVariable("ZARCOVIA_TEST_FTP_PORT"),
                                           qEnvironmentVariable("ZARCOVIA_TEST_FTP_USER"),
                                           qEnvironmentVariable("ZARCOVIA_TEST_FTP_PASSWORD"), {});
        // root is the server's upload directory as seen from this machine; onServer reads the
        // uploaded files through it.
        root = qEnvironmentVariable("ZARCOVIA_TEST_FTP_ROOT");
    }

    // Writes size copies of fill and returns the path. Different fill bytes let a replaced upload
    // be told apart from the old one.
    QString file(const QString& name, qint64 size, char fill = 'x')
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, fill));
        return path;
    }

    QByteArray onServer(const QString& name)
    {
        QFile f(root + u'/' + name);
        // A missing file reads as empty, which the failure cases use to show that nothing was
        // stored.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Neither the password nor the PASS command may appear in the statuses, the progress lines or
    // the result message.
    void expectNoSecret(const Recorder& r, const ftp::Result& result)
    {
        for (const QString& s : r.statuses + r.progress + QStringList{result.message}) {
            EXPECT_FALSE(s.contains(server.password)) << s.toStdString();
            EXPECT_FALSE(s.contains(u"PASS"_s)) << s.toStdString();
        }
    }

    // Cancel flag passed to upload; it is never set, so these uploads run to their end.
    std::atomic_bool never{false};
};

TEST_F(FtpUpload, SendsTheWholeFileAndReplacesAnOldOne)
{
    const QString name = u"EMPRESA_1_01032010_31032010.SQL"_s;
    Recorder r;
    auto result = ftp::upload(server, file(name, 5000), r, never);
    ASSERT_TRUE(result.sent()) << result.message.toStdString();
    EXPECT_EQ(r.expected, 5000);
    ASSERT_FALSE(r.progress.isEmpty());
    // Progress counts whole kilobytes: 5000 / 1024 = 4.88, truncated to 4.
    EXPECT_EQ(r.progress.last(), u"Transferido: 4/kb."_s);
    EXPECT_EQ(r.endedCount, 1);
    EXPECT_EQ(onServer(name), QByteArray(5000, 'x'));
    EXPECT_TRUE(std::any_of(r.statuses.begin(), r.statuses.end(), [](const QString& s) {
        return s.startsWith(u"Outras informações: 230"_s);
    }));
    expectNoSecret(r, result);

    Recorder again;
    // Same name, shorter content: the server file must become exactly 100 'y' bytes, with none of
    // the old 5000 'x' bytes left.
    result = ftp::upload(server, file(name, 100, 'y'), again, never);
    ASSERT_TRUE(result.sent());
    EXPECT_EQ(onServer(name), QByteArray(100, 'y'));
}

TEST_F(FtpUpload, FailuresSayWhereTheyHappened)
{
    // Nothing listens on port 1 of the loopback.
    const int closedPort = 1;

    struct Case {
        const char* name;
        std::function<void(ftp::Settings&)> change;
        QString message;
    } cases[] = {
        {"wrong password", [](ftp::Settings& s) { s.password += u"x"_s; }, u"Não conectou : Login denied"_s},
        {"closed port", [&](ftp::Settings& s) { s.port = closedPort; }, u"Não conectou : Couldn't connect to server"_s},
        {"TLS required, plain server", [](ftp::Settings& s) { s.tls = true; },
         u"Não conectou : Requested SSL level failed"_s},
    };
    // Each case changes one setting on a copy of the good settings, so the cases cannot affect
    // each other. Each also uploads under its own file name, so a stray upload would show up in
    // onServer.
    for (const Case& c : cases) {
        ftp::Settings s = server;
        c.change(s);
        const QString name = u"falha_%1.SQL"_s.arg(QString::fromLatin1(c.name).replace(u' ', u'_'));
        Recorder r;
        const auto result = ftp::upload(s, file(name, 5000), r, never);
        EXPECT_FALSE(result.sent()) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        // On every failure the ended callback is never called.
        EXPECT_EQ(r.endedCount, 0) << c.name;
        EXPECT_TRUE(onServer(name).isEmpty()) << c.name;
        expectNoSecret(r, result);
    }
}

TEST_F(FtpUpload, ClosingMidTransferStopsTheWorker)
{
    const QString name = u"grande.SQL"_s;
    // 64 MiB keeps the transfer running long enough for its first progress report to arrive
    // mid-upload.
    ftp::TUpload worker(server, file(name, 64 * 1024 * 1024));
    bool ended = false;
    // DirectConnection runs the lambda on the worker's thread, so abort() is called from inside
    // the upload at its first progress report.
    QObject::connect(&worker, &ftp::TUpload::bytesTransferred, &worker, [&](qint64) { worker.abort(); },
                     Qt::DirectConnection);
    QObject::connect(&worker, &ftp::TUpload::transferEnded, &worker, [&] { ended = true; }, Qt::DirectConnection);
    worker.start();
    // wait returns true only if the thread finished within 60 s.
    ASSERT_TRUE(worker.wait(60000));
    EXPECT_FALSE(worker.result().sent());
    EXPECT_FALSE(ended);
    // The aborted upload must leave less than the full size on the server.
    EXPECT_LT(onServer(name).size(), 64 * 1024 * 1024);
}

} // namespace
