#include "platform/core/version.h"
#include "session/session.h"
#include "session/startup.h"
#include "ui/main/splash_picture.h"
#include "ui/main/tc_apresent.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTranslator>
#include <memory>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminate(int signal)
{
    // Only what is safe in a signal handler: the event loop does the rest.
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM (and SIGHUP) end the program as closing it would, also while a
// message box or a modal screen is up: each one is closed (a screen with a
// job in hand stops it and waits), then the event loops end.
class Termination : public QObject {
public:
    Termination()
    {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Termination::terminate);
        struct sigaction action = {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }

    bool terminated() const { return m_terminated; }

private:
    void terminate()
    {
        char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) > 0) {
        }
        m_terminated = true;
        // Innermost first; a window that will not go is left to quit().
        for (int i = 0; i < 32; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        QCoreApplication::quit();   // every running event loop, nested ones included
    }

    QSocketNotifier* m_notifier = nullptr;
    bool m_terminated = false;
};

QString iniFromArguments(const QStringList& args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--ini"));
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1);
    return session::defaultIniPath(QCoreApplication::applicationFilePath());
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window or display is needed (package checks, scripts).
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::printf("zarcovia %s (%s)\n", core::kVersion, core::kVersionDate);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarcovia"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ui::programIcon(128))));
    // Lets the desktop match the windows with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zarcovia"));
    Termination termination;
    // As a shell reports a program ended by SIGTERM.
    const auto exitCode = [&](int code) { return termination.terminated() ? 128 + SIGTERM : code; };

    // Standard buttons read "Sim", "Não", "Cancelar".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    // The splash shows while the main window brings the environment up and
    // the resident screens are created.
    auto splash = std::make_unique<Tc_apresent>();
    splash->showNow();

    session::Session session;
    TMenuPrinc window(session, iniFromArguments(QApplication::arguments()));
    splash.reset();
    switch (window.startup().outcome) {
    case session::StartupResult::Outcome::NoConfiguration:
        QMessageBox::information(nullptr, QStringLiteral("Zarcovia"), window.startup().message);
        return exitCode(2);
    case session::StartupResult::Outcome::ConnectionFailed:
    {
        // The reason says what to correct (a mistyped database path, a refused login).
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Zarcovia"), window.startup().message);
        box.setInformativeText(window.startup().reason);
        box.exec();
        return exitCode(3);
    }
    case session::StartupResult::Outcome::Ready:
        break;
    }
    window.show();
    return exitCode(app.exec());
}
