#pragma once

// zarcovia-cli run as a child process, as a site's scripts run it.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace garage_test {

struct CliRun {
    int exitCode = -1;      // -1: did not end in time; -2: crashed or killed
    QByteArray out;
    QByteArray err;
};

inline CliRun runCli(const QStringList& arguments, int timeoutMs = 300000)
{
    QProcess p;
    p.start(QStringLiteral(ZARCOVIA_CLI), arguments);
    p.closeWriteChannel();
    CliRun run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

} // namespace garage_test
