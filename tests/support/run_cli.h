/*
 * Runs a command line through cli::run inside the test process while descriptors 1 and 2 point at
 * temporary files, then puts them back and returns the exit code with both captured texts. The
 * caller needs no setup beyond a QCoreApplication, whose file path is passed on as the program
 * path.
 */
#pragma once

// A command line run through cli::run with stdout and stderr caught, for
// tests that link the command library.
#include "cli/command_table.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace testing_support {

struct CliOutcome {
    int code = -1;
    QString out, err;
};

inline CliOutcome runCli(const QStringList& args)
{
    QTemporaryFile out, err;
    EXPECT_TRUE(out.open() && err.open());
    // Flushed first, so text already buffered by the test itself is not written into the capture
    // files.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(out.handle(), STDOUT_FILENO);
    dup2(err.handle(), STDERR_FILENO);
    CliOutcome o;
    o.code = cli::run(args, QCoreApplication::applicationFilePath());
    // Flushed again, so everything the command printed through stdio reaches the files before the
    // real descriptors come back.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    // The redirected writes left each file's offset at its end; rewinding lets readAll return the
    // whole text.
    out.seek(0);
    err.seek(0);
    o.out = QString::fromUtf8(out.readAll());
    o.err = QString::fromUtf8(err.readAll());
    return o;
}

} // namespace testing_support
