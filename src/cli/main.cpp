#include "charts/compliance_chart.h"
#include "cli/command_table.h"

#include <QCoreApplication>
#include <csignal>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

// Ctrl+C ends any command with the code a shell gives an interrupted
// program; the import replaces this with its own "stop after the file in
// hand" while it runs. An open transaction is rolled back by the server
// (or by SQLite's journal on the next open).
extern "C" void interrupted(int)
{
    static const char text[] = "\nInterrompido.\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(cli::Interrupted);
}

// The offscreen platform says this of every chart view it lays out; it
// means nothing to the person reading the command's messages.
QtMessageHandler previousHandler = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QStringLiteral("propagateSizeHints")) && previousHandler)
        previousHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGINT, interrupted);
    // Reports draw PDF pages, which needs fonts and so a GUI application;
    // without a display it runs on the offscreen platform.
    bool drawing = false;
    bool chart = false;   // a chart page: Qt Charts draws on widgets
    for (int i = 1; i < argc; ++i) {
        drawing = drawing || qstrcmp(argv[i], "report") == 0;
        chart = chart || qstrcmp(argv[i], "grafico=1") == 0;
    }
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
        if (chart) {
            previousHandler = qInstallMessageHandler(quietOffscreen);
            app = std::make_unique<QApplication>(argc, argv);
            charts::installChartPainter();
        } else {
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zarcovia-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return cli::run(args, QCoreApplication::applicationFilePath());
}
