#include "session/session.h"
#include "session/startup.h"
#include "ui/main/tc_apresent.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <memory>

namespace {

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarcovia"));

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
        return 2;
    case session::StartupResult::Outcome::ConnectionFailed:
    {
        // The reason says what to correct (a mistyped database path, a refused login).
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Zarcovia"), window.startup().message);
        box.setInformativeText(window.startup().reason);
        box.exec();
        return 3;
    }
    case session::StartupResult::Outcome::Ready:
        break;
    }
    window.show();
    return app.exec();
}
