#pragma once

#include <QStringList>

namespace cli {

// Exit codes of every command.
enum ExitCode { Ok = 0, Failed = 1, NoConfiguration = 2, ConnectionFailed = 3, Usage = 64 };

QString usage();

// Runs the command line (without the program name); returns the exit code.
int run(const QStringList& args, const QString& executablePath);

} // namespace cli
