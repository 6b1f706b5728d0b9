// Runs under Xvfb: a new user's first day with the register screens, from
// the main window's commands. Each screen is filled in as a person would,
// saved, found in its list, and photographed; then a report request picks
// the new lines and vehicle through its lookups and is previewed. The PNG
// files land in the build tree; the rows are checked in the database.
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "platform/report/preview_window.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "support/message_boxes.h"
#include "support/modal_dialogs.h"
#include "ui/widgets/register_screen.h"
#include "ui/widgets/request_screen.h"
#include "ui/registers/tc_aplicacao.h"
#include "ui/registers/tc_carroceria.h"
#include "ui/registers/tc_linha_pontos.h"
#include "ui/registers/tc_linhas.h"
#include "ui/registers/tc_ponto.h"
#include "ui/registers/tc_veiculos.h"
#include "ui/registers/tcon_linha2.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::MessageBoxCloser;

// A window to be photographed is given time to paint before it is acted on.
template <typename T>
struct Settled : testing_support::OnModal<T> {
    // Only the action varies between uses; every Settled passes the same 100 to OnModal alongside
    // it, and the action receives the modal window by reference.
    explicit Settled(std::function<void(T&)> act) : testing_support::OnModal<T>(std::move(act), 100) {}
};

namespace {

// The directory comes from ZARCOVIA_SCREENSHOT_DIR, fixed when the test is built; mkpath makes it
// with any missing parents and also succeeds when it already exists, so each shot can call this.
QString shotsDir()
{
    const QString dir = QStringLiteral(ZARCOVIA_SCREENSHOT_DIR);
    // The mkpath result is not looked at here: a directory that cannot be made shows up as the
    // failed save in shoot, which names the picture.
    QDir().mkpath(dir);
    return dir;
}

// Counts distinct pixel values on a grid of every seventh pixel in both directions; a 700 by 420
// grab gives 100 by 60, so 6000 samples. shoot uses the count to tell a painted window from a
// blank or flat grab.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Waits, grabs the widget into an image, saves it as name.png in the screenshot directory and
// checks it has more than ten colours. Both checks are non-fatal, so a bad picture is reported and
// the walk goes on to its next step.
void shoot(QWidget* w, const QString& name)
{
    // qWait keeps the event loop running for 150 ms, letting pending paints, layouts and the last
    // typed text reach the window before the grab.
    QTest::qWait(150);
    const QImage image = w->grab().toImage();
    EXPECT_TRUE(image.save(shotsDir() + u'/' + name + u".png"_s)) << name.toStdString();
    // A window grabbed before it paints is one or two flat colours and fails this; the name is
    // streamed so the failing picture is identified.
    EXPECT_GT(distinctColours(image), 10) << name.toStdString();
}

// A window closed over another leaves no window active under a bare X
// server: the person clicks back into the screen.
void activate(QWidget* w)
{
    // Asks the window system first; if the window is not active within 500 ms, setActiveWindow
    // makes Qt treat it as active anyway, so the key events and focus checks that follow have a
    // window to go to.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w, 500))
        QApplication::setActiveWindow(w);
    // Delivers the activation and focus-in events before the caller checks focusWidget or starts
    // typing.
    QApplication::processEvents();
}

// findChild searches all descendants, not only direct children. A missing name is recorded as a
// non-fatal failure carrying the name, and nullptr is returned.
template <typename T = QLineEdit>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// Key by key; letters beyond ASCII as a keyboard sends them, with their text.
void typeText(QWidget* target, const QString& text)
{
    // Works through the text one UTF-16 unit at a time: for "Praça", P, r, a and the final a go
    // through QTest::keyClick with their char, while ç, above 127, is sent as a press and release
    // whose key is 0 and whose text is ç.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            // Key 0 gives the widget no Qt::Key to act on, only the text, which a line edit
            // inserts as typed input.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }
}

// Click into the field and type over what is there.
void typeInto(QWidget* screen, const QString& name, const QString& text)
{
    // The screen is activated first so setFocus takes effect in the active window; selectAll then
    // makes the first typed key replace the field's old text, as a click and retype would.
    activate(screen);
    // child is called with its default QLineEdit type, so name must be a line edit; a combo or
    // grid of that name counts as missing.
    auto* f = child(screen, name);
    f->setFocus(Qt::MouseFocusReason);
    f->selectAll();
    typeText(f, text);
}

// Enter in the focused field, as a person moves on.
void enter(QWidget* screen)
{
    // Return goes to whatever has focus, so the screen's own field-exit handling decides where
    // focus lands next; the walk checks that with focusWidget.
    QWidget* f = screen->focusWidget();
    // ASSERT_NE only returns from this helper: with nothing focused the test records a failure and
    // the caller goes on with its next step.
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, Qt::Key_Return);
    // Runs queued events so focus moves and screen updates triggered by Return are done before the
    // next check.
    QApplication::processEvents();
}

void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {})
{
    // Scrolling first puts the row's cell inside the viewport so its visualRect centre is a point
    // the click can reach; the click lands on column 0, with mods such as Ctrl for the multiple
    // pick in the request.
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(view->model()->index(row, 0)).center());
}

void doubleClickRow(QAbstractItemView* view, int row)
{
    view->scrollTo(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // A plain click before the double-click makes the row current first, the way a person's first
    // press would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Returns the first row whose cell in column, trimmed, equals text, or -1; trimming lets a padded
// "801  " match "801". Every caller here checks for -1 before clicking.
int rowWith(const QAbstractItemModel* m, int column, const QString& text)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, column).data().toString().trimmed() == text)
            return r;
    return -1;
}

// Holds its own connection to the walk's SQLite file, used to seed rows before the main window
// starts and afterwards to read back what the screens saved.
class Walk {
public:
    explicit Walk(const QString& dbPath)
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dbPath;
        // Only protocol and database are set; the built-in catalog is handed to the connection
        // with them.
        m_db = std::make_unique<db::Database>(s, schema::builtInCatalog());
    }
    db::Database& db() { return *m_db; }

    QString value(const QString& sql, const QString& column)
    {
        auto q = m_db->prepare(sql);
        q.exec();
        return q.next() ? q.text(column).trimmed() : u"<none>"_s;
    }

private:
    std::unique_ptr<db::Database> m_db;
};

TEST(RegisterScreenshots, NewUserRegistersAndPicksThemInARequest)
{
    // The directory and everything in it, the database and the ini, are removed when the test
    // ends.
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(u"walk.db"_s);
    // Opened before initDb so the same connection creates the schema and seeds the rows below.
    Walk data(dbPath);
    {
        core::SilentFeedback quiet;
        schema::InitDbOptions options;
        // This password is the one typed at login further down.
        options.adminPassword = u"ABC"_s;
        schema::initDb(data.db(), quiet, options);
        // ET_COD 1 is the Id the ini names under [Empresa], and ET_INT '001' is the value later
        // typed into the lines' l_emp and used as T_EMP below.
        data.db().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                       u"VALUES (1, 1, 'Viação Demonstração', '001')"_s);
        // Stop types have no screen of their own.
        data.db().exec(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (1, 'Abrigo coberto')"_s);
        // The stop screen's type combo lists these; choosing index 1 for stop 12 is stored as
        // P_TIP 2, checked after that step.
        data.db().exec(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (2, 'Poste sinalizado')"_s);
        // Time-outs the validators sent for the lines and vehicle to come.
        auto t = data.db().prepare(u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, "
                                   u"T_CARTAO, T_SWI) VALUES ('001', :car, :dat, :hor, 310, :lin, '0000000049', "
                                   u"'0000000112', '51.08.37919958-7', '01')"_s);
        for (int i = 0; i < 12; ++i)
            t.bind(u":car"_s, i % 3 == 2 ? u"0000009999"_s : u"0000001005"_s)
                .bind(u":dat"_s, QDate(2024, 10, 7 + i % 5))
                .bind(u":hor"_s, u"%1:15:00"_s.arg(6 + i, 2, 10, QChar(u'0')))
                .bind(u":lin"_s, i % 2 ? u"00802"_s : u"00801"_s)
                .exec();
    }
    // The main window reads its connection from this file; the database path points at the seeded
    // walk.db.
    const QString ini = dir.filePath(u"z.INI"_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=" + dbPath.toUtf8() + "\n[Empresa]\nId=1\n"));
    f.close();

    session::Session session;
    TMenuPrinc w(session, ini);
    // startup must report Ready before the window is shown; any other outcome ends the test here.
    ASSERT_EQ(w.startup().outcome, session::StartupResult::Outcome::Ready);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    {
        // Any box raised during login is closed and its text kept, so a failed login prints what
        // the window said.
        MessageBoxCloser boxes;
        w.findChild<QLineEdit*>(u"usu"_s)->setText(u"ADMIN"_s);
        // usuExit runs after the user name and before the password, as leaving the user field
        // would.
        w.usuExit();
        w.findChild<QLineEdit*>(u"sen"_s)->setText(u"ABC"_s);
        w.confirmarClick();
        ASSERT_TRUE(w.loggedIn()) << boxes.texts.join(u'|').toStdString();
    }

    // ---- a vehicle body ----
    {
        // Set up before runCommand, which blocks while the screen is modal; the action's reject
        // closes the screen so runCommand returns, and act.ran() then tells whether the screen was
        // ever seen.
        Settled<Tc_carroceria> act([](Tc_carroceria& s) {
            activate(&s);
            // Focus starts on the key field, and each Enter moves it on, so the values below land
            // in field order.
            EXPECT_EQ(s.focusWidget(), child(&s, u"cod"_s)) << "the key first";
            // Typed in lower case; the list and the table are then searched for M01, so the key is
            // stored upper-cased.
            typeText(s.focusWidget(), u"m01"_s);
            enter(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"marca"_s));
            typeText(s.focusWidget(), u"Marcopolo"_s);
            enter(&s);
            typeText(s.focusWidget(), u"Torino G7 Low Entry"_s);
            enter(&s);
            typeText(s.focusWidget(), u"42"_s);
            enter(&s);
            typeText(s.focusWidget(), u"23.5"_s);
            shoot(&s, u"carroceria_filled"_s);
            // Answers Yes to the confirmation; exactly one box is expected, so any warning raised
            // on the way makes the count two.
            MessageBoxCloser yes(QMessageBox::Yes);
            child<QPushButton>(&s, u"Incluir"_s)->click();
            EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            // Searched right after the save: the new row must appear in the list without reopening
            // the screen.
            const int row = rowWith(s.consulta()->model(), 0, u"M01"_s);
            EXPECT_GE(row, 0) << "the new body is listed";
            if (row >= 0)
                clickRow(s.consulta(), row);
            shoot(&s, u"carroceria_list"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"Carroceria1"_s));
        EXPECT_TRUE(act.ran());
    }
    // Read back after the screen closed, through the test's own connection.
    EXPECT_EQ(data.value(u"SELECT A_MA FROM MANCARCE WHERE A_CO = 'M01'"_s, u"A_MA"_s), u"Marcopolo"_s);
    // 42 was the fourth value typed through the Enter chain, after the key and two text fields,
    // and it lands in A_LOT.
    EXPECT_EQ(data.value(u"SELECT A_LOT FROM MANCARCE WHERE A_CO = 'M01'"_s, u"A_LOT"_s), u"42"_s);

    // ---- a vehicle with that body ----
    {
        Settled<Tc_veiculos> act([](Tc_veiculos& s) {
            activate(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"num"_s));
            typeText(s.focusWidget(), u"1005"_s);
            enter(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"pla"_s));
            // Typed as abc1234; it is stored as ABC-1234, checked after the screen closes.
            typeText(s.focusWidget(), u"abc1234"_s);
            enter(&s);
            typeText(s.focusWidget(), u"9bm382188xb123456"_s);
            enter(&s);
            typeText(s.focusWidget(), u"Branco/Azul"_s);
            enter(&s);
            auto* carr = child<QComboBox>(&s, u"carr"_s);
            EXPECT_EQ(s.focusWidget(), carr);
            // The body combo's item text begins with the code and carries more columns after it,
            // so the item is found by its start.
            carr->setCurrentIndex(carr->findText(u"M01"_s, Qt::MatchStartsWith));
            child<QComboBox>(&s, u"tfo2"_s)->setCurrentIndex(1);
            // bil and gps are not reached by the Enter chain, so each is clicked into and typed
            // over.
            typeInto(&s, u"bil"_s, u"1005"_s);
            typeInto(&s, u"gps"_s, u"20105"_s);
            shoot(&s, u"veiculo_filled"_s);
            MessageBoxCloser yes(QMessageBox::Yes);
            child<QPushButton>(&s, u"Incluir"_s)->click();
            EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            const int row = rowWith(s.consulta()->model(), 0, u"1005"_s);
            EXPECT_GE(row, 0) << "the new vehicle is listed";
            if (row >= 0)
                clickRow(s.consulta(), row);
            shoot(&s, u"veiculo_list"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"Veculos2"_s));
        EXPECT_TRUE(act.ran());
    }
    // The vehicle stores the chosen body's code, M01, not the combo's text.
    EXPECT_EQ(data.value(u"SELECT C_AMA FROM MANCARRO WHERE C_COD = '1005'"_s, u"C_AMA"_s), u"M01"_s);
    EXPECT_EQ(data.value(u"SELECT C_PLA FROM MANCARRO WHERE C_COD = '1005'"_s, u"C_PLA"_s), u"ABC-1234"_s);
    EXPECT_EQ(data.value(u"SELECT C_BIL FROM MANCARRO WHERE C_COD = '1005'"_s, u"C_BIL"_s), u"1005"_s);

    // ---- an application ----
    {
        Settled<Tc_aplicacao> act([](Tc_aplicacao& s) {
            activate(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"cod"_s));
            typeText(s.focusWidget(), u"310"_s);
            enter(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"des"_s));
            typeText(s.focusWidget(), u"Estudante Meia"_s);
            enter(&s);
            // Ticking vt is stored as A_VT S, checked after the screen closes.
            child<QCheckBox>(&s, u"vt"_s)->setChecked(true);
            shoot(&s, u"aplicacao_filled"_s);
            MessageBoxCloser yes(QMessageBox::Yes);
            child<QPushButton>(&s, u"Incluir"_s)->click();
            EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            const int row = rowWith(s.consulta()->model(), 0, u"310"_s);
            EXPECT_GE(row, 0) << "the new application is listed";
            if (row >= 0)
                clickRow(s.consulta(), row);
            shoot(&s, u"aplicacao_list"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"menu206"_s));
        EXPECT_TRUE(act.ran());
    }
    EXPECT_EQ(data.value(u"SELECT A_DESC FROM APLICACOES WHERE A_COD = 310"_s, u"A_DESC"_s), u"Estudante Meia"_s);
    EXPECT_EQ(data.value(u"SELECT A_VT FROM APLICACOES WHERE A_COD = 310"_s, u"A_VT"_s), u"S"_s);

    // ---- two stops ----
    {
        Settled<Tc_ponto> act([](Tc_ponto& s) {
            // Combo index 0 for stop 11 and 1 for stop 12; only the second is photographed, with
            // its longer name filled in.
            const struct { const char16_t* code; const char16_t* name; int type; } stops[] = {
                {u"11", u"Praça da Matriz", 0}, {u"12", u"Terminal Rodoviário Central", 1}};
            for (const auto& p : stops) {
                // Reactivated on each pass because the confirmation box of the previous save has
                // just closed.
                activate(&s);
                EXPECT_EQ(s.focusWidget(), child(&s, u"cod"_s));
                typeText(s.focusWidget(), QString::fromUtf16(p.code));
                enter(&s);
                EXPECT_EQ(s.focusWidget(), child(&s, u"des"_s));
                typeText(s.focusWidget(), QString::fromUtf16(p.name));
                enter(&s);
                child<QComboBox>(&s, u"tip"_s)->setCurrentIndex(p.type);
                if (p.type == 1)
                    shoot(&s, u"ponto_filled"_s);
                // A fresh closer each pass, so each save must raise exactly its own one box.
                MessageBoxCloser yes(QMessageBox::Yes);
                child<QPushButton>(&s, u"Incluir"_s)->click();
                EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            }
            const int row = rowWith(s.consulta()->model(), 0, u"12"_s);
            EXPECT_GE(row, 0) << "the new stop is listed";
            if (row >= 0)
                clickRow(s.consulta(), row);
            shoot(&s, u"ponto_list"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"Pontositinerrio1"_s));
        EXPECT_TRUE(act.ran());
    }
    EXPECT_EQ(data.value(u"SELECT P_DES FROM M2MPONTO WHERE P_COD = 12"_s, u"P_DES"_s),
              u"Terminal Rodoviário Central"_s);
    // Combo index 1 was chosen for this stop and is stored as 2.
    EXPECT_EQ(data.value(u"SELECT P_TIP FROM M2MPONTO WHERE P_COD = 12"_s, u"P_TIP"_s), u"2"_s);

    // ---- two lines, the first with its hourly bands ----
    {
        Settled<Tc_linhas> act([](Tc_linhas& s) {
            activate(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"cod1"_s));
            typeText(s.focusWidget(), u"801"_s);
            enter(&s);
            EXPECT_EQ(s.focusWidget(), child(&s, u"des1"_s));
            typeText(s.focusWidget(), u"Centro - Jardim das Flores via Hospital"_s);
            enter(&s);
            // The third field in the chain takes 801A, read back below from L_DESC2.
            typeText(s.focusWidget(), u"801A"_s);
            enter(&s);
            typeText(s.focusWidget(), u"PRG801"_s);
            typeInto(&s, u"ofe"_s, u"12"_s);
            typeInto(&s, u"via_min"_s, u"0055"_s);
            typeInto(&s, u"kmi"_s, u"18.4"_s);
            typeInto(&s, u"kmv"_s, u"19.25"_s);
            typeInto(&s, u"tar"_s, u"4.50"_s);
            typeInto(&s, u"l_emp"_s, u"001"_s);
            child<QCheckBox>(&s, u"op1"_s)->setChecked(true);
            child<QCheckBox>(&s, u"op3"_s)->setChecked(true);
            // The morning peak, typed into the quantity grid.
            auto* bands = child<QTableWidget>(&s, u"Lanca1"_s);
            activate(&s);
            const int hours[] = {6, 7, 8, 17, 18};
            const char16_t* counts[] = {u"120", u"340", u"210", u"280", u"190"};
            for (int i = 0; i < 5; ++i) {
                for (int column : {1, 2}) {
                    // The grid takes focus and the cell is made current before typing, so the
                    // first key starts editing that cell.
                    bands->setFocus();
                    bands->setCurrentCell(hours[i], column);
                    const QString count = QString::fromUtf16(counts[i]);
                    typeText(bands, count.left(1));   // any key opens the editor with it
                    // The editor opened by the first key now holds focus; the rest of the count
                    // goes to it and Return commits the cell.
                    QWidget* editor = QApplication::focusWidget();
                    // ASSERT here returns from the whole action, skipping the saves and the reject
                    // below.
                    ASSERT_TRUE(editor && editor != bands) << "no cell editor";
                    typeText(editor, count.mid(1));
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            }
            // tdu1 shows the column 1 total: 120 + 340 + 210 + 280 + 190 = 1140.
            EXPECT_EQ(child(&s, u"tdu1"_s)->text(), u"1140"_s);
            // The same 1140 is then typed into du1 and du2 before saving.
            typeInto(&s, u"du1"_s, u"1140"_s);
            enter(&s);
            typeInto(&s, u"du2"_s, u"1140"_s);
            enter(&s);
            shoot(&s, u"linha_filled"_s);
            {
                MessageBoxCloser yes(QMessageBox::Yes);
                child<QPushButton>(&s, u"Incluir"_s)->click();
                EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            }

            // The second, with the fields a line needs.
            activate(&s);
            // After the save, focus is back on the key field, ready for the next line.
            EXPECT_EQ(s.focusWidget(), child(&s, u"cod1"_s));
            typeText(s.focusWidget(), u"802"_s);
            enter(&s);
            typeText(s.focusWidget(), u"Rodoviária - Universidade"_s);
            enter(&s);
            typeText(s.focusWidget(), u"802"_s);
            // tipo2 is stored as L_TIPO M, checked after the screen closes.
            child<QRadioButton>(&s, u"tipo2"_s)->setChecked(true);
            typeInto(&s, u"l_emp"_s, u"001"_s);
            {
                MessageBoxCloser yes(QMessageBox::Yes);
                child<QPushButton>(&s, u"Incluir"_s)->click();
                EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
            }

            // Found again through the line consult.
            Settled<Tcon_linha2> consult([](Tcon_linha2& c) {
                activate(&c);
                const int row = rowWith(c.consulta()->model(), 0, u"801"_s);
                EXPECT_GE(row, 0) << "the new line is listed";
                if (row >= 0)
                    clickRow(c.consulta(), row);
                shoot(&c, u"linha_consulta"_s);
                child<QPushButton>(&c, u"Ok"_s)->click();
            });
            child<QToolButton>(&s, u"help"_s)->click();
            // Checked right after the click, so the consult must have been handled within it.
            EXPECT_TRUE(consult.ran());
            EXPECT_EQ(child(&s, u"des1"_s)->text(), u"Centro - Jardim das Flores via Hospital"_s);
            EXPECT_EQ(child<QPushButton>(&s, u"Incluir"_s)->text(), u"Alterar"_s);
            shoot(&s, u"linha_found"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"Linhas1"_s));
        EXPECT_TRUE(act.ran());
    }
    EXPECT_EQ(data.value(u"SELECT L_DESC2 FROM LINHAS WHERE L_CODM = 801"_s, u"L_DESC2"_s), u"801A"_s);
    EXPECT_EQ(data.value(u"SELECT L_TIPO FROM LINHAS WHERE L_CODM = 802"_s, u"L_TIPO"_s), u"M"_s);
    // Band 7, column 1 of the grid, holds 340, the count typed for hour 7.
    EXPECT_EQ(data.value(u"SELECT LF_Q_DU1 FROM LINHAS_FAIXAS WHERE LF_CODM = 801 AND LF_SEQ = 7"_s, u"LF_Q_DU1"_s),
              u"340"_s);
    EXPECT_EQ(data.value(u"SELECT COUNT(*) AS N FROM LINHAS_FAIXAS WHERE LF_CODM = 801"_s, u"N"_s), u"24"_s);

    // ---- the first line's itinerary ----
    {
        Settled<Tc_linha_pontos> act([](Tc_linha_pontos& s) {
            activate(&s);
            // The line is chosen first; the stops double-clicked next are added to its itinerary.
            const int line = rowWith(s.lineGrid()->model(), 0, u"801"_s);
            ASSERT_GE(line, 0);
            clickRow(s.lineGrid(), line);
            for (const QString& stop : {u"11"_s, u"12"_s}) {
                const int row = rowWith(s.stopGrid()->model(), 0, stop);
                ASSERT_GE(row, 0);
                doubleClickRow(s.stopGrid(), row);
            }
            // After volta is clicked, codes 12 and 11 typed into cod fill the V grid, 12 first, so
            // V sequence 1 is stop 12, checked after the screen closes.
            child<QPushButton>(&s, u"volta"_s)->click();
            typeInto(&s, u"cod"_s, u"12"_s);
            enter(&s);
            typeText(child(&s, u"cod"_s), u"11"_s);
            enter(&s);
            EXPECT_EQ(s.itineraryGrid(u'I')->model()->rowCount(), 2);
            EXPECT_EQ(s.itineraryGrid(u'V')->model()->rowCount(), 2);
            shoot(&s, u"linha_pontos"_s);
            s.reject();
        });
        EXPECT_TRUE(w.runCommand(u"AssociaoLinhaxPonto1"_s));
        EXPECT_TRUE(act.ran());
    }
    EXPECT_EQ(data.value(u"SELECT COUNT(*) AS N FROM M2M_LINHA_PONTOS WHERE LP_LIN = 801"_s, u"N"_s), u"4"_s);
    EXPECT_EQ(data.value(u"SELECT LP_PON FROM M2M_LINHA_PONTOS WHERE LP_LIN = 801 AND LP_SEN = 'V' AND LP_SEQ = 1"_s,
                         u"LP_PON"_s),
              u"12"_s);

    // ---- a report request with the new lines and vehicle ----
    {
        bool previewed = false;
        // previewed is captured by reference through both lambdas so the test can see, after
        // runCommand, that the preview was photographed.
        Settled<RequestScreen> act([&previewed](RequestScreen& r) {
            activate(&r);
            // The range covers 7 to 11 October, where all seeded PROTIMEO rows fall.
            child(&r, u"dat1"_s)->setText(u"07/10/2024"_s);
            child(&r, u"dat2"_s)->setText(u"13/10/2024"_s);
            Settled<Tcon_linha2> lines([](Tcon_linha2& c) {
                activate(&c);
                // This consult is open for a multiple pick, so the Ctrl-clicks add 801 and 802 to
                // the selection instead of replacing it.
                EXPECT_TRUE(c.multiplePick());
                const int a = rowWith(c.consulta()->model(), 0, u"801"_s);
                const int b = rowWith(c.consulta()->model(), 0, u"802"_s);
                ASSERT_GE(a, 0);
                ASSERT_GE(b, 0);
                clickRow(c.consulta(), a, Qt::ControlModifier);
                clickRow(c.consulta(), b, Qt::ControlModifier);
                shoot(&c, u"request_consulta_linhas"_s);
                child<QPushButton>(&c, u"Ok"_s)->click();
            });
            // Uses the lookup button when the request has one for lins, otherwise asks the request
            // to open that lookup itself; either way the consult action above runs and must leave
            // two lines in lins.
            r.lookupButton(u"lins"_s) ? r.lookupButton(u"lins"_s)->click() : r.openLookup(u"lins"_s);
            EXPECT_TRUE(lines.ran());
            EXPECT_EQ(child<QListWidget>(&r, u"lins"_s)->count(), 2);

            Settled<Tc_veiculos> vehicles([](Tc_veiculos& v) {
                activate(&v);
                // Opened from the request, the vehicle register is a picker: the double-click
                // below hands 1005 back to car1 and closes it.
                EXPECT_TRUE(v.isPicker());
                const int row = rowWith(v.consulta()->model(), 0, u"1005"_s);
                ASSERT_GE(row, 0);
                clickRow(v.consulta(), row);
                shoot(&v, u"request_consulta_veiculos"_s);
                doubleClickRow(v.consulta(), row);
            });
            ASSERT_NE(r.lookupButton(u"car1"_s), nullptr);
            r.lookupButton(u"car1"_s)->click();
            EXPECT_TRUE(vehicles.ran());
            // Compared as a number, so a zero-padded 0000001005 in car1 passes as well as 1005.
            EXPECT_EQ(child(&r, u"car1"_s)->text().toLongLong(), 1005);
            // car2 gets the same vehicle, making the range a single vehicle.
            child(&r, u"car2"_s)->setText(child(&r, u"car1"_s)->text());
            activate(&r);
            shoot(&r, u"request_filled"_s);

            Settled<report::PreviewWindow> preview([&previewed](report::PreviewWindow& p) {
                // Another 300 ms on top of the Settled wait before the preview is photographed.
                QTest::qWait(300);
                shoot(&p, u"request_preview"_s);
                previewed = true;
                p.reject();
            });
            // visualizar must already be enabled with dates, lines and vehicle filled in.
            EXPECT_TRUE(r.visualizar()->isEnabled());
            r.visualizar()->click();
            EXPECT_TRUE(preview.ran());
            r.reject();
        });
        // Closes any box during the whole request; none is expected, so a lookup or preview that
        // raised one fails the test.
        MessageBoxCloser boxes;
        EXPECT_TRUE(w.runCommand(u"menu310"_s));
        EXPECT_TRUE(act.ran());
        // Set only after the preview shot, so this confirms the innermost action finished.
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
}

} // namespace
