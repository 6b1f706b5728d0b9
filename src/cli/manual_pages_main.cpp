// Writes the manual pages into the folder given, at build time.
#include "cli/manual_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output folder, is accepted; anything else is a usage error with
    // exit code 64.
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 64;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char*, QString> pages[] = {{"zarcovia-cli.1", cli::cliManualPage()},
                                                     {"zarcovia.1", cli::desktopManualPage()}};
    for (const auto& [name, text] : pages) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        // A failed open or write stops at that page with exit code 1. Truncate keeps an older,
        // longer page from leaving a tail behind.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
