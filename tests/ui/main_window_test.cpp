// The main window: command map, login and access rights, parameter panel,
// the GPS import choice.
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"
#include "ui/main/command_map.h"
#include "ui/main/program_screens.h"
#include "ui/main/tmenuprinc.h"
#include "ui/widgets/screen_registry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Fixture for the main-window tests: on top of the initialized database it adds two users and
// transport company 1, and writes an INI file pointing at the same database. Each test then builds
// its own window from that file.
class MainWindow : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // Stops before inserting rows when the base setup skipped or failed, because the database
        // may not be usable then.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The access string has 25 characters: position 1 is '0', positions 2 to 24 are '1' and
        // position 25 is '0'. LoginEnablesWhatTheAccessStringGrants relies on exactly this layout.
        addUser(u"LIMITADO"_s, u"Usuário Limitado"_s, u"S"_s, u"0111"_s + QString(20, u'1') + u"0"_s);
        // Grants every position but is marked "N", not released. LoginMessages expects the "not
        // released" message for this user, followed by "not found".
        addUser(u"BLOQ"_s, u"Bloqueado"_s, u"N"_s, QString(60, u'1'));
        auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                    u"VALUES (:c, :p, :d, :i)"_s);
        // The company description is what PanelsStayCentred expects in the company panel; the INI
        // written below selects Id=1.
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"001"_s).exec();
        writeIni();
    }

    void addUser(const QString& code, const QString& name, const QString& released, const QString& access)
    {
        auto q = database().prepare(u"INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU) "
                                    u"VALUES (:c, :n, :s, :l, :a, :g)"_s);
        // The password is stored in its ten-character zero-padded form. LoginMessages shows "ABC"
        // and "0ABC" both becoming "0000000ABC", so typing "XYZ" matches this row.
        q.bind(u":c"_s, code).bind(u":n"_s, name).bind(u":s"_s, u"0000000XYZ"_s).bind(u":l"_s, released)
            .bind(u":a"_s, access).bind(u":g"_s, u"A"_s).exec();
    }

    void writeIni()
    {
        // The file sits in the fixture's temporary directory, which QTemporaryDir deletes when the
        // fixture is destroyed.
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        // ASSERT_TRUE here only leaves writeIni; SetUp itself still returns normally afterwards.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        const auto& s = settings();
        // A port of 0 is written as an empty "Porta=" value instead of "0".
        out << "[DataBase]\nProtocolo=" << s.protocol << "\nHost=" << s.host << "\nPorta="
            << (s.port ? QString::number(s.port) : QString()) << "\nBanco_de_Dados=" << s.database
            << "\nUsuario=" << s.user << "\nSenha=" << s.password << "\n[Empresa]\nId=1\n";
    }

    std::unique_ptr<TMenuPrinc> window()
    {
        // EXPECT rather than ASSERT, so a failed startup is reported with its reason, and the
        // window is still shown and returned to the test.
        auto w = std::make_unique<TMenuPrinc>(m_session, m_ini);
        EXPECT_EQ(w->startup().outcome, session::StartupResult::Outcome::Ready) << w->startup().reason.toStdString();
        w->show();
        return w;
    }

    QTemporaryDir m_dir;
    QString m_ini;
    session::Session m_session;
};

TEST_P(MainWindow, MenusFollowTheCommandMap)
{
    auto w = window();
    // Every item of the map is in the menu with its caption and shortcut,
    // separators where the map has them.
    for (const ui::MainMenu& main : ui::mainMenus()) {
        auto* menu = w->findChild<QMenu*>(main.name);
        ASSERT_NE(menu, nullptr) << main.name.toStdString();
        EXPECT_EQ(menu->title(), main.caption);
    }
    // The expected order per menu follows the order of commandMap(), so any reordering of the map
    // must show up in the built menus.
    QHash<QString, QStringList> expected;   // menu -> item names, "-" for separators
    for (const ui::MenuItem& item : ui::commandMap())
        expected[item.parent] << (item.isSeparator() ? u"-"_s : item.name);
    // Iterates over the menus that own at least one map item; the top-level check above covers the
    // main menus themselves.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        auto* menu = w->findChild<QMenu*>(it.key());
        ASSERT_NE(menu, nullptr) << it.key().toStdString();
        QStringList actual;
        for (QAction* a : menu->actions())
            actual << (a->isSeparator() ? u"-"_s : a->objectName());
        EXPECT_EQ(actual, it.value()) << it.key().toStdString();
    }
    for (const ui::MenuItem& item : ui::commandMap()) {
        if (item.isSeparator())
            continue;
        // Looked up by command name through the window rather than through findChild, so this
        // checks the window's own index of actions.
        QAction* a = w->commandAction(item.name);
        ASSERT_NE(a, nullptr) << item.name.toStdString();
        EXPECT_EQ(a->text(), item.caption);
        EXPECT_EQ(a->shortcut(), item.shortcut);
    }
    // A few rows checked against the texts as the users know them.
    EXPECT_EQ(w->findChild<QMenu*>(u"menu400"_s)->title(), u"A&juda   "_s);
    EXPECT_EQ(w->commandAction(u"Fim1"_s)->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(w->commandAction(u"picosdeAjuda1"_s)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(ui::effectiveGate(*ui::findCommand(u"ImportaoListaLogProdata1"_s)), 6);
    EXPECT_EQ(ui::effectiveGate(*ui::findCommand(u"u1"_s)), 41);
    EXPECT_EQ(ui::effectiveGate(*ui::findCommand(u"ParmetrosGerais1"_s)), 0);
    // The last checks read the map directly, without involving the window.
    EXPECT_EQ(ui::findCommand(u"menu101"_s)->mode, ui::OpenMode::ResidentShow);
    EXPECT_EQ(ui::findCommand(u"tabelas_indices"_s)->pickerCode, QChar(u'9'));
}

TEST_P(MainWindow, LoginEnablesWhatTheAccessStringGrants)
{
    auto w = window();
    // Before login, menu100 is disabled while the help menu and tabelas_indices stay enabled.
    EXPECT_FALSE(w->loggedIn());
    EXPECT_FALSE(w->findChild<QMenu*>(u"menu100"_s)->menuAction()->isEnabled());
    EXPECT_TRUE(w->findChild<QMenu*>(u"menu400"_s)->menuAction()->isEnabled());
    EXPECT_TRUE(w->commandAction(u"tabelas_indices"_s)->isEnabled());
    EXPECT_FALSE(w->runCommand(u"ParmetrosGerais1"_s));   // refused before login, whatever triggers it

    // Collects the text of every message box raised while it lives; later assertions compare these
    // lists.
    MessageBoxCloser boxes;
    testing_support::logIn(*w, u"LIMITADO"_s, u"XYZ"_s);
    // On failure, prints the collected message texts to explain why the login was refused.
    ASSERT_TRUE(w->loggedIn()) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(w->findChild<QLabel*>(u"des_usu"_s)->text(), u"Usuário Limitado"_s);
    EXPECT_FALSE(w->findChild<QWidget*>(u"frmlogin"_s)->isVisible());
    // "0111…": position 1 denied, 2 to 24 granted (21 onwards among them),
    // position 25 is "0", beyond the end denied.
    const struct { const char16_t* name; bool enabled; } cases[] = {
        {u"menu101", false}, {u"menu102", true}, {u"menu103", true}, {u"menu104", true},
        {u"menu201", true},  {u"Linhas1", true}, {u"menu205", false},  {u"menu301", false},
        {u"UtilizaodeCartes1", false}, {u"ParmetrosGerais1", true}, {u"Veculos2", true},
        {u"menu316", true},  {u"tabelas_indices", true},
    };
    // Each case compares the action's enabled state with the value expected from the LIMITADO
    // access string.
    for (const auto& c : cases)
        EXPECT_EQ(w->commandAction(QString::fromUtf16(c.name))->isEnabled(), c.enabled)
            << QString::fromUtf16(c.name).toStdString();
    EXPECT_FALSE(w->runCommand(u"menu101"_s));   // denied also when not run from the menu
    EXPECT_TRUE(w->runCommand(u"menu104"_s));    // enabled, and does nothing
    // Neither the refused nor the accepted command may raise a message box.
    EXPECT_TRUE(boxes.texts.isEmpty());

    // Logging off must disable commands that are granted only by access rights, show the login
    // form again and clear the user field.
    w->logoff();
    EXPECT_FALSE(w->loggedIn());
    EXPECT_TRUE(w->findChild<QWidget*>(u"frmlogin"_s)->isVisible());
    EXPECT_TRUE(w->findChild<QLineEdit*>(u"usu"_s)->text().isEmpty());
    EXPECT_FALSE(w->commandAction(u"menu102"_s)->isEnabled());
    EXPECT_TRUE(w->commandAction(u"tabelas_indices"_s)->isEnabled());
}

TEST_P(MainWindow, LoginMessages)
{
    auto w = window();
    {
        // Each block gets its own closer, so each list of texts holds only that attempt's
        // messages.
        MessageBoxCloser boxes;
        testing_support::logIn(*w, u"NINGUEM"_s, u"ABC"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"Atenção !  Usuario não Encontrado"_s});
        // An unknown user clears the user field.
        EXPECT_TRUE(w->findChild<QLineEdit*>(u"usu"_s)->text().isEmpty());
    }
    {
        MessageBoxCloser boxes;
        testing_support::logIn(*w, u"BLOQ"_s, u"XYZ"_s);
        // A user who is not released gets two boxes, in this order.
        EXPECT_EQ(boxes.texts, (QStringList{u"Atenção !  Usuário não encontra-se liberado para acesso"_s,
                                            u"Atenção !  Usuario não Encontrado"_s}));
    }
    {
        MessageBoxCloser boxes;
        testing_support::logIn(*w, u"ADMIN"_s, u"ABD"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"Atenção !  Sua senha não Confere"_s});
        // A wrong password clears only the password field, and the user stays logged out.
        EXPECT_TRUE(w->findChild<QLineEdit*>(u"sen"_s)->text().isEmpty());
        EXPECT_FALSE(w->loggedIn());
    }
    MessageBoxCloser boxes;
    // "0ABC" is padded with zeros to the same ten characters as "ABC", so it is accepted.
    testing_support::logIn(*w, u"ADMIN"_s, u"0ABC"_s);   // same normalized form as ABC
    EXPECT_TRUE(w->loggedIn());
    EXPECT_EQ(w->findChild<QLineEdit*>(u"sen"_s)->text(), u"0000000ABC"_s);
    // The session keeps the code padded with spaces to 11 characters: "ADMIN" plus 6 spaces.
    EXPECT_EQ(m_session.userCode, u"ADMIN      "_s);
    EXPECT_TRUE(w->commandAction(u"menu101"_s)->isEnabled());
}

TEST_P(MainWindow, UnbuiltScreensSayTheyAreNotAvailable)
{
    auto w = window();
    MessageBoxCloser boxes;
    testing_support::logIn(*w, u"ADMIN"_s, u"ABC"_s);
    ASSERT_TRUE(w->loggedIn());
    // The first command of the menu whose per-use screen is not built yet.
    const ui::ScreenRegistry& screens = ui::programScreens();
    // Looks for the first per-use command whose screen the registry cannot find.
    const ui::MenuItem* unbuilt = nullptr;
    for (const ui::MenuItem& item : ui::commandMap()) {
        if (item.mode == ui::OpenMode::PerUse && !screens.find(item.screen)) {
            unbuilt = &item;
            break;
        }
    }
    // If every per-use command has its screen, there is nothing to check and the test is skipped.
    if (!unbuilt)
        GTEST_SKIP() << "every command of the menu has its screen";
    // runCommand still reports true: the command is allowed, and it only shows the notice.
    EXPECT_TRUE(w->runCommand(unbuilt->name)) << unbuilt->name.toStdString();
    EXPECT_EQ(boxes.texts, QStringList{u"Tela ainda não disponível nesta versão."_s}) << unbuilt->name.toStdString();
}

TEST_P(MainWindow, ParameterPanelSwitchesTablesAndTitle)
{
    auto w = window();
    // The base title is recorded so that the " (GPS)" suffix can be checked and its removal
    // confirmed later.
    const QString title = w->windowTitle();
    EXPECT_EQ(title, u"ZARCOVIA - Sistema de Apoio a Bilhetagem Eletrônica"_s);
    w->showParameters();
    auto* mudar = w->findChild<QPushButton*>(u"mudar"_s);
    EXPECT_EQ(mudar->text(), u"Mudar para GPS"_s);
    EXPECT_TRUE(w->findChild<QWidget*>(u"parametros"_s)->isVisible());
    // With an empty password, contains("") would always be true, so a control character that
    // should never appear stands in for it.
    EXPECT_FALSE(w->findChild<QPlainTextEdit*>(u"para1"_s)->toPlainText().contains(settings().password.isEmpty()
                                                                                     ? u"\u0001"_s
                                                                                     : settings().password));
    // Switching hides the panel, adds " (GPS)" to the title and points the session at the _GPS
    // trip and revenue tables.
    mudar->click();
    EXPECT_FALSE(w->findChild<QWidget*>(u"parametros"_s)->isVisible());
    EXPECT_EQ(w->windowTitle(), title + u" (GPS)"_s);
    EXPECT_EQ(m_session.tripTable(), u"PROVIAGE_GPS"_s);
    EXPECT_EQ(m_session.revenueTable(), u"PRORECEI_GPS"_s);
    // Reopening the panel shows that the button label now offers the way back.
    w->showParameters();
    EXPECT_EQ(mudar->text(), u"Mudar para Prodata"_s);
    mudar->click();
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(m_session.tripTable(), u"PROVIAGE"_s);
}

TEST_P(MainWindow, GpsImportChoiceReadsTheParameterRowOfCompany001)
{
    // Services 0 and 3 both map to Tgerar_gps_Tecmic2; 4 and -1 map to an empty screen name.
    const struct { int service; const char16_t* screen; } cases[] = {
        {0, u"Tgerar_gps_Tecmic2"}, {1, u"Tgerar_gps_integra"}, {2, u"Tgerar_gps"},
        {3, u"Tgerar_gps_Tecmic2"}, {4, u""}, {-1, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMenuPrinc::gpsImportScreen(c.service), QString::fromUtf16(c.screen)) << c.service;

    auto w = window();
    MessageBoxCloser boxes;
    testing_support::logIn(*w, u"ADMIN"_s, u"ABC"_s);
    // Changes the GPS service of the parameter row for company "001", which the command reads each
    // time it runs.
    auto set = database().prepare(u"UPDATE PROPARAM SET P_GPS_EMP = :g WHERE P_EMP = :e"_s);
    set.bind(u":g"_s, 4).bind(u":e"_s, u"001"_s).exec();
    EXPECT_TRUE(w->runCommand(u"ImportaodeViagensRealizadasGPS1"_s));
    // Service 4 has no screen: the command still returns true and shows no message.
    EXPECT_TRUE(boxes.texts.isEmpty());   // 4 opens nothing
    set.bind(u":g"_s, 2).bind(u":e"_s, u"001"_s).exec();
    w->runCommand(u"ImportaodeViagensRealizadasGPS1"_s);
    EXPECT_TRUE(boxes.texts.isEmpty());
    // The opened screen is a visible top-level window named after the screen, so it is searched
    // for among the application's top-level widgets.
    QWidget* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"Tgerar_gps" && top->isVisible())
            shown = top;
    ASSERT_NE(shown, nullptr);
    // Closed here so that it does not stay open after the test.
    shown->close();
}

TEST_P(MainWindow, PanelsStayCentred)
{
    auto w = window();
    auto* login = w->findChild<QWidget*>(u"frmlogin"_s);
    const QWidget* area = w->centralWidget();
    // Centring uses integer division, e.g. area 800 and panel 301 give x = 249.
    EXPECT_EQ(login->x(), (area->width() - login->width()) / 2);
    EXPECT_EQ(login->y(), (area->height() - login->height()) / 2);
    // The company panel is 380 pixels narrower than the whole window.
    EXPECT_EQ(w->findChild<QLabel*>(u"painel_empresa"_s)->width(), w->width() - 380);
    EXPECT_EQ(w->findChild<QLabel*>(u"painel_empresa"_s)->text(), u"Empresa: Viação Central"_s);
}

// Runs the parameterized tests above over the parameter set this macro supplies.
ZARCOVIA_DIALECTS(MainWindow);

} // namespace
