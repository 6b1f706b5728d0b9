#include "cli/command_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

int main(int argc, char** argv)
{
    // Reports draw PDF pages, which needs fonts and so a GUI application;
    // without a display it runs on the offscreen platform.
    bool drawing = false;
    for (int i = 1; i < argc; ++i)
        drawing = drawing || qstrcmp(argv[i], "report") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (drawing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A batch run has no session runtime folder; a private one keeps Qt quiet.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/zarcovia-runtime-" + QByteArray::number(getuid());
            if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", dir);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zarcovia-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return cli::run(args, QCoreApplication::applicationFilePath());
}
