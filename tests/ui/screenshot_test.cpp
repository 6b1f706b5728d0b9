// Runs under Xvfb: saves what a person sees (the login screen, a menu after
// login) as PNG files in the build tree, and checks they are not blank.
#include "platform/core/feedback.h"
#include "demo_data/garage_generator.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "support/message_boxes.h"
#include "platform/report/preview_window.h"
#include "session/startup.h"
#include "ui/widgets/request_screen.h"
#include "ui/jobs/tgerar_proc2.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the folder named by the ZARCOVIA_SCREENSHOT_DIR build macro and creates it, with any
// missing parents, first. The result of mkpath is not checked, so a folder that cannot be made
// shows up later as a failed save.
QString shotsDir()
{
    const QString dir = QStringLiteral(ZARCOVIA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}

// A picture with a single colour means nothing was drawn.
int distinctColours(const QImage& image)
{
    // Samples one pixel in every 7 along each axis rather than all of them, so an 800×600 grab
    // gives 115 × 86 = 9890 samples. Callers require more than 20 distinct values, so a plain
    // background with a few stray pixels still fails.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// One window carries the whole flow. A fresh database is built and seeded, the main window starts
// from an INI file pointing at it, and after logging in as ADMIN the test grabs the menus, a
// report request with its preview, and four more requests.
TEST(Screenshots, LoginAndMenuAfterLogin)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(u"shot.db"_s);
    {
        // The enclosing braces end `database` before the main window opens the same SQLite file
        // through its own settings.
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dbPath;
        db::Database database(s, schema::builtInCatalog());
        core::SilentFeedback quiet;
        schema::InitDbOptions options;
        options.adminPassword = u"ABC"_s;
        // initDb builds the schema with ADMIN's password set to ABC, which the login below types.
        schema::initDb(database, quiet, options);
        // Company 1 gets ET_INT '001'. The INI written below selects Id=1, and every PROTIMEO row
        // uses T_EMP '001'.
        auto q = database.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                  u"VALUES (:c, :p, :d, :i)"_s);
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Demonstração"_s).bind(u":i"_s, u"001"_s).exec();
        database.exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (100, 'Pagante em Espécie', 'N', 'N')"_s);
        auto t = database.prepare(u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, T_CARTAO, T_SWI) "
                                  u"VALUES ('001', :car, :dat, :hor, 100, '00012', '0000000049', '0000000112', "
                                  u"'51.08.37919958-7', '')"_s);
        // Sixty rows go through one prepared statement, rebound on each pass. The car is 00000010
        // plus i % 20 in two digits, the day is 7 + i % 7 of October 2024, the hour is 5 + i / 4
        // and the minute is i % 60. For i = 13 that gives car 0000001013 on 13/10/2024 at
        // 08:13:00. The days span 07/10 to 13/10, the range typed into the report request below.
        for (int i = 0; i < 60; ++i)
            t.bind(u":car"_s, u"00000010%1"_s.arg(i % 20, 2, 10, QChar(u'0'))).bind(u":dat"_s, QDate(2024, 10, 7 + i % 7))
                .bind(u":hor"_s, u"%1:%2:00"_s.arg(5 + i / 4, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))).exec();
    }
    const QString ini = dir.filePath(u"z.INI"_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The INI names only the database and the company, and startup must find both to report Ready.
    f.write(("[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=" + dbPath.toUtf8() + "\n[Empresa]\nId=1\n"));
    f.close();

    session::Session session;
    TMenuPrinc w(session, ini);
    ASSERT_EQ(w.startup().outcome, session::StartupResult::Outcome::Ready);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A short wait after exposure lets the first paint finish before the grab.
    QTest::qWait(200);
    const QImage login = w.grab().toImage();
    EXPECT_TRUE(login.save(shotsDir() + u"/login.png"_s));
    EXPECT_GT(distinctColours(login), 20);

    // The closer lives to the end of the test, and the texts it collects become the failure
    // message if the login does not succeed.
    testing_support::MessageBoxCloser boxes;
    w.findChild<QLineEdit*>(u"usu"_s)->setText(u"ADMIN"_s);
    // usuExit is called directly, as leaving the user field would call it, before the password is
    // typed.
    w.usuExit();
    w.findChild<QLineEdit*>(u"sen"_s)->setText(u"ABC"_s);
    w.confirmarClick();
    ASSERT_TRUE(w.loggedIn()) << boxes.texts.join(u'|').toStdString();

    // Open "&Relatórios" > "Movimentações" the way a person would.
    QMenu* reports = w.findChild<QMenu*>(u"menu300"_s);
    // Activating the bar's action opens "menu300" as a click on it would. The submenu entry is
    // then highlighted and its popup placed at that entry's top-right corner.
    w.menuBar()->setActiveAction(reports->menuAction());
    QTest::qWait(200);
    QMenu* moves = w.findChild<QMenu*>(u"Movimentaes1"_s);
    reports->setActiveAction(moves->menuAction());
    moves->popup(reports->mapToGlobal(reports->actionGeometry(moves->menuAction()).topRight()));
    QTest::qWait(300);
    // The whole screen holds the open menus; the picture keeps the window's part.
    const QImage menu = QApplication::primaryScreen()->grabWindow(0).toImage().copy(w.frameGeometry());
    EXPECT_TRUE(menu.save(shotsDir() + u"/menu.png"_s));
    EXPECT_GT(distinctColours(menu), 20);
    moves->close();
    reports->close();
    QTest::qWait(100);

    // A report request and its preview, as opened from that menu.
    bool previewed = false, clicked = false;
    // The screens opened by runCommand are modal, so this 50 ms timer drives them from inside
    // their loops. It works in three steps: the first request gets its dates, a grab and a
    // deferred "visualizar" click; the preview is grabbed and rejected; and the request seen again
    // after the preview is rejected, which ends the command.
    QTimer act;
    QObject::connect(&act, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* preview = qobject_cast<report::PreviewWindow*>(modal); preview && !previewed) {
            previewed = true;
            // Waiting inside the handler keeps events flowing, so the preview finishes painting
            // before it is grabbed.
            QTest::qWait(300);
            const QImage page = preview->grab().toImage();
            EXPECT_TRUE(page.save(shotsDir() + u"/report_preview.png"_s));
            EXPECT_GT(distinctColours(page), 20);
            preview->reject();
        } else if (auto* request = qobject_cast<RequestScreen*>(modal); request && !previewed && !clicked) {
            clicked = true;
            request->findChild<QLineEdit*>(u"dat1"_s)->setText(u"07/10/2024"_s);
            request->findChild<QLineEdit*>(u"dat2"_s)->setText(u"13/10/2024"_s);
            QTest::qWait(200);
            const QImage shot = request->grab().toImage();
            EXPECT_TRUE(shot.save(shotsDir() + u"/request_timeout.png"_s));
            EXPECT_GT(distinctColours(shot), 20);
            // Deferring the click lets this timeout return before the preview's own modal loop
            // starts.
            QTimer::singleShot(0, request, [request] { request->visualizar()->click(); });
        } else if (auto* request = qobject_cast<RequestScreen*>(modal); request && previewed) {
            request->reject();
        }
    });
    act.start(50);
    EXPECT_TRUE(w.runCommand(u"menu310"_s));
    act.stop();
    EXPECT_TRUE(previewed);

    // The other requests as they open.
    const struct { const char16_t* command; const char16_t* file; } requests[] = {
        {u"menu309", u"request_ponto.png"},
        {u"menu311", u"request_rejeitados.png"},
        {u"menu308", u"request_checagem.png"},
        {u"Linhas2", u"request_linhas.png"},
    };
    // Each command gets its own timer and flag. The first request screen seen is grabbed and
    // rejected, which lets runCommand return, and `shot` shows that a request did open.
    for (const auto& r : requests) {
        bool shot = false;
        QTimer grab;
        QObject::connect(&grab, &QTimer::timeout, [&] {
            if (auto* request = qobject_cast<RequestScreen*>(QApplication::activeModalWidget()); request && !shot) {
                shot = true;
                QTest::qWait(200);
                const QImage image = request->grab().toImage();
                EXPECT_TRUE(image.save(shotsDir() + u'/' + QString::fromUtf16(r.file)));
                EXPECT_GT(distinctColours(image), 20);
                request->reject();
            }
        });
        grab.start(50);
        EXPECT_TRUE(w.runCommand(QString::fromUtf16(r.command)));
        EXPECT_TRUE(shot) << QString::fromUtf16(r.command).toStdString();
    }
}

} // namespace

namespace {

// The garage import as a person sees it: the progress panel during a run
// and the final panel after it.
TEST(Screenshots, GarageImportRunAndFinalPanel)
{
    QTemporaryDir dir;
    db::ConnectionSettings s;
    s.protocol = u"sqlite"_s;
    s.database = dir.filePath(u"shot.db"_s);
    db::Database database(s, schema::builtInCatalog());
    core::SilentFeedback quiet;
    schema::InitDbOptions options;
    options.adminPassword = u"ABC"_s;
    schema::initDb(database, quiet, options);
    // With P_GPS_EMP at 0 for company '001', the trips come from the garage files.
    database.exec(u"UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"_s);

    demo::GeneratorOptions o;
    o.folder = dir.filePath(u"garagem"_s);
    // One day, eight vehicles and a fixed seed, with the dates typed below set to that same day.
    o.from = o.to = QDate(2024, 10, 7);
    o.vehicles = 8;
    o.seed = 3;
    demo::GarageGenerator generator;
    ASSERT_TRUE(generator.generate(o).ok());
    generator.writeRegisters(database, o);

    session::Session session;
    session.iniPath = dir.filePath(u"z.INI"_s);
    QFile ini(session.iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The screen takes its folder from [Txt] Path, so this line points it at the generated files.
    ini.write("[Txt]\nPath=" + o.folder.toUtf8() + "\n");
    ini.close();
    const QStringList companies = {session::companyEntry(1, u"Viação Demonstração"_s)};
    // The companies table is emptied and refilled with code 1 only, whose ET_INT '001' matches the
    // PROPARAM row updated above, before the session selects that company.
    database.exec(u"DELETE FROM EMPRESAS_TRANSPORTE"_s);
    database.exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, 'Viação Demonstração', '001')"_s);
    session.selectCompany(database, companies[0]);

    Tgerar_proc2 w(database, session, companies);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.findChild<QLineEdit*>(u"dat1"_s)->setText(u"07/10/2024"_s);
    w.findChild<QLineEdit*>(u"dat2"_s)->setText(u"07/10/2024"_s);

    bool running = false;
    QTimer probe;
    // A zero-interval timer fires on each pass of the event loop. It catches the first moment the
    // run is going with the panel visible and grabs it once.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Once the worker's first file shows in the panel with "Parar".
        const QWidget* panel = w.findChild<QWidget*>(u"painel"_s);
        if (w.running() && !running && panel && panel->isVisible()) {
            running = true;
            const QImage shot = w.grab().toImage();
            EXPECT_TRUE(shot.save(shotsDir() + u"/import_running.png"_s));
        }
    });
    probe.start(0);
    w.findChild<QPushButton*>(u"Processar"_s)->click();
    // The run goes on a worker thread; the window keeps answering meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.finished(); }, 60000));
    probe.stop();
    ASSERT_TRUE(w.finished());
    EXPECT_TRUE(running);
    QTest::qWait(100);
    const QImage final = w.grab().toImage();
    EXPECT_TRUE(final.save(shotsDir() + u"/import_final.png"_s));
    EXPECT_GT(distinctColours(final), 20);
    EXPECT_EQ(w.panelLines().value(0), u"Processo realizado com sucesso."_s);
    // After a finished run the button reads "Fim", and this click leaves the finished state before
    // the window is destroyed.
    w.pararClick();   // "Fim"
}

} // namespace
