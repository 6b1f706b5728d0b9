// The register screens driven as a person would: the key exit, insert,
// update, delete and clear cycle of the vehicle register, its checks, the
// picker hand-back to a caller's fields, the list-only screens, and each
// member opened from the main window's menu.
#include "platform/db/query.h"
#include "session/session.h"
#include "support/main_window.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/test_databases.h"
#include "ui/widgets/picker.h"
#include "ui/registers/tc_aplicacao.h"
#include "ui/registers/tc_carroceria.h"
#include "ui/registers/tc_cod_estatistica.h"
#include "ui/registers/tc_desenhos.h"
#include "ui/registers/tc_emissores.h"
#include "ui/registers/tc_empresa.h"
#include "ui/registers/tc_func.h"
#include "ui/registers/tc_funcoes.h"
#include "ui/registers/tc_msg_validador.h"
#include "ui/registers/tc_ponto.h"
#include "ui/registers/tc_sta_validador.h"
#include "ui/registers/tc_tipo_onibus.h"
#include "ui/registers/tc_veiculos.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Sends the press and release straight to target with sendEvent, so they are handled at once,
// without the event queue or the focus widget deciding where they go.
void sendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Looks up the focused widget again for each character, so when a field moves focus on by itself
// the rest of the text follows. The key code is the upper-case form and the text the character as
// given: a is sent as key A with text a.
void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        sendKey(target, c.toUpper().unicode(), QString(c));
    }
}

// Return carries no text; the field's own handling moves focus on or loads a record.
void pressEnter()
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    sendKey(target, Qt::Key_Return);
}

// Shows the widget, makes it Qt's active window directly and delivers the resulting events before
// the test goes on.
void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Builds one left-button event at a point in target's coordinates: the button is held for press
// and double-click and released on release, with the global position mapped from the local one.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Press, release, double-click, release: what the view sees of a person's
// double-click. Below the last row when `row` is -1.
void doubleClickRow(QTableView* view, int row)
{
    // With row -1 the point is 5 pixels in from the left and 5 up from the bottom of the viewport,
    // below the last row when the list is short or empty.
    const QPoint at = row >= 0 ? view->visualRect(view->model()->index(row, 0)).center()
                               : QPoint(5, view->viewport()->height() - 5);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        mouse(view->viewport(), t, at);
}

// Presses and releases on the middle of the column's header section; sectionViewportPosition
// allows for horizontal scrolling.
void clickTitle(QTableView* view, int column)
{
    QHeaderView* h = view->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    mouse(h->viewport(), QEvent::MouseButtonPress, at);
    mouse(h->viewport(), QEvent::MouseButtonRelease, at);
}

// Display text of column c for every row of the screen's list, top to bottom, so an expectation
// compares it with a plain QStringList.
QStringList column(const RegisterScreen& screen, int c)
{
    QStringList out;
    const QAbstractItemModel* m = screen.consulta()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// Horizontal header captions of the list, in column order.
QStringList titles(const RegisterScreen& screen)
{
    QStringList out;
    const QAbstractItemModel* m = screen.consulta()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Answers every box like MessageBoxCloser, keeping "title: text".
class BoxRecorder {
public:
    explicit BoxRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                boxes << box->windowTitle() + u": "_s + box->text();
                QAbstractButton* b = box->button(answer);
                (b ? b : box->button(QMessageBox::Ok))->click();
            }
        });
        m_timer.start(10);
    }
    // Filled in the order the boxes were seen.
    QStringList boxes;

private:
    QTimer m_timer;
};

class RegisterScreens : public InitializedDatabaseTest {
protected:
    // Seeds two bodies of company 001, B01 and B02, which the tests find in the body combo and
    // list.
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // The base may skip the test for a dialect it cannot reach or fail while preparing;
        // seeding stops there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 001 matches the bodies' A_EMP; vehicles saved from the screen get C_EMP 001, and those
        // of other companies are left out of the list.
        m_session.integrationCompanyCode = u"001"_s;
        // Starts at '0', the value the menu commands leave it at, as EachMemberOpensFromTheMenu
        // checks.
        m_session.pickerTarget = u'0';
        database().exec(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) "
                        u"VALUES ('001', 'B01', 'Marcopolo', 'Torino', 38, 21.5)"_s);
        database().exec(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) "
                        u"VALUES ('001', 'B02', 'Caio', 'Apache', 40, 22.0)"_s);
    }

    void TearDown() override
    {
        // The screen was built on database(), so it is destroyed before the base fixture's
        // teardown runs.
        m_screen.reset();
        InitializedDatabaseTest::TearDown();
    }

    // Builds the screen on the test database and session and hands it to m_screen, which deletes
    // any screen opened before; it is shown and activated before being returned.
    template <typename Screen>
    Screen& open()
    {
        auto* s = new Screen(database(), m_session);
        m_screen.reset(s);
        activate(s);
        return *s;
    }

    template <typename T = QLineEdit>
    T* field(const QString& name)
    {
        T* f = m_screen->findChild<T*>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    }
    QPushButton* button(const QString& name) { return field<QPushButton>(name); }

    // The offscreen platform does not give a window its activation back
    // when a message box closes.
    void focusOn(const QString& name)
    {
        QApplication::setActiveWindow(m_screen.get());
        // field<QWidget> matches any widget, so combos and buttons can be focused by name too.
        field<QWidget>(name)->setFocus();
        QApplication::processEvents();
    }

    void typeInto(const QString& name, const QString& text)
    {
        // Only for line edits: field is used with its default type on the next line.
        focusOn(name);
        field(name)->selectAll();
        typeText(text);
    }

    // Inserts straight into MANCARRO, past the screen's checks: body B01, C_BIL2, C_TFO and C_TFO2
    // all 0, and no plate or colour, so C_PLA reads back empty.
    void addVehicle(const QString& company, const QString& code, int bil, int gps)
    {
        auto q = database().prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_AMA, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2) "
                                    u"VALUES (:e, :c, 'B01', :b, 0, :g, 0, 0)"_s);
        q.bind(u":e"_s, company).bind(u":c"_s, code).bind(u":b"_s, bil).bind(u":g"_s, gps).exec();
    }

    QString vehicleColumn(const QString& code, const QString& column)
    {
        auto q = database().prepare(u"SELECT C_PLA, C_CON, C_AMA, C_GPS, C_COR, C_TFO2, C_EMP FROM MANCARRO "
                                    u"WHERE C_COD = :c"_s);
        q.bind(u":c"_s, code).exec();
        return q.next() ? q.text(column) : u"<none>"_s;
    }

    session::Session m_session;
    // The screen under test; only one is held at a time.
    std::unique_ptr<RegisterScreen> m_screen;
};

TEST_P(RegisterScreens, VehicleKeyExitSaveDeleteAndClear)
{
    Tc_veiculos& w = open<Tc_veiculos>();
    EXPECT_EQ(w.windowTitle(), u"Cadastro de Veículos"_s);
    EXPECT_TRUE(field<QWidget>(u"cad"_s)->isVisible());
    EXPECT_TRUE(field<QWidget>(u"rodape"_s)->isVisible());
    // With no number typed, neither save nor delete is available.
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"&Incluir"_s);
    EXPECT_EQ(QApplication::focusWidget(), field(u"num"_s));
    // Items are code, maker and model in fixed-width columns, B01 first; nothing is selected at
    // the start.
    EXPECT_EQ(field<QComboBox>(u"carr"_s)->itemText(0), u"B01 Marcopolo             Torino               "_s);
    EXPECT_EQ(field<QComboBox>(u"carr"_s)->currentIndex(), -1);

    // A new number: "&Incluir" enabled, the plate next.
    typeText(u"1020"_s);
    pressEnter();
    EXPECT_TRUE(button(u"Incluir"_s)->isEnabled());
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"&Incluir"_s);
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field(u"pla"_s));
    // The plate field upper-cases and inserts the dash: abc1234 shows as ABC-1234.
    typeText(u"abc1234"_s);
    EXPECT_EQ(field(u"pla"_s)->text(), u"ABC-1234"_s);
    typeInto(u"gps"_s, u"77"_s);
    field<QComboBox>(u"tfo2"_s)->setCurrentIndex(2);
    field<QComboBox>(u"con"_s)->setCurrentIndex(1);

    {
        // The missing body is caught before any confirmation, one box only, and focus is put on
        // the body combo.
        BoxRecorder boxes;
        button(u"Incluir"_s)->click();
        EXPECT_EQ(boxes.boxes, QStringList{u"Zarcovia: Indique a carroceria do veículo"_s});
        EXPECT_EQ(w.focusWidget(), field<QComboBox>(u"carr"_s));
    }
    field<QComboBox>(u"carr"_s)->setCurrentIndex(1);
    {
        // The confirmation has a different title from the check's box; answering No writes nothing
        // and keeps every field.
        BoxRecorder no(QMessageBox::No);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(no.boxes, QStringList{u"Torvelo: Confirmar Inclusão do Veículo ?"_s});
        EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_PLA"_s), u"<none>"_s);
        EXPECT_EQ(field(u"num"_s)->text(), u"1020"_s);   // "no" keeps everything
        EXPECT_EQ(field(u"pla"_s)->text(), u"ABC-1234"_s);
    }
    {
        MessageBoxCloser yes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(yes.texts, QStringList{u"Confirmar Inclusão do Veículo ?"_s});
    }
    // Body index 1 is B02, since index 0 is B01; con index 1 is stored as V and tfo2 index 2 as 2.
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_PLA"_s), u"ABC-1234"_s);
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_AMA"_s), u"B02"_s);
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_CON"_s), u"V"_s);
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_TFO2"_s), u"2"_s);
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_EMP"_s), u"001"_s);
    // No transaction is left open after the save.
    EXPECT_EQ(database().transactionDepth(), 0);

    // Cleared: idle again, the new vehicle listed; condition and body kept.
    EXPECT_TRUE(field(u"num"_s)->text().isEmpty());
    EXPECT_TRUE(field(u"pla"_s)->text().remove(u'-').isEmpty());
    EXPECT_EQ(field(u"gps"_s)->text(), u"0"_s);
    EXPECT_EQ(field(u"bil"_s)->text(), u"0"_s);
    EXPECT_EQ(field<QComboBox>(u"tfo2"_s)->currentIndex(), 0);
    EXPECT_EQ(field<QComboBox>(u"con"_s)->currentIndex(), 1);
    EXPECT_EQ(field<QComboBox>(u"carr"_s)->currentIndex(), 1);
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(column(w, 0), QStringList{u"1020"_s});
    // Column 7 shows tfo2 index 2 as its text.
    EXPECT_EQ(column(w, 7), QStringList{u"Micro Onibus"_s});

    // The same number again: "Alterar", the row's values in the fields.
    typeInto(u"num"_s, u"1020"_s);
    pressEnter();
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"Alterar"_s);
    EXPECT_TRUE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(field(u"pla"_s)->text(), u"ABC-1234"_s);
    EXPECT_EQ(field(u"gps"_s)->text(), u"77"_s);
    EXPECT_EQ(field<QComboBox>(u"tfo2"_s)->currentIndex(), 2);
    typeInto(u"cor"_s, u"Prata"_s);
    {
        MessageBoxCloser boxes;
        button(u"Incluir"_s)->click();
        EXPECT_TRUE(boxes.texts.isEmpty());   // an update asks nothing
    }
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_COR"_s), u"Prata"_s);

    // A double-click on the row loads it and leaves the focus on the plate.
    doubleClickRow(w.consulta(), 0);
    EXPECT_EQ(field(u"num"_s)->text(), u"1020"_s);
    EXPECT_EQ(field(u"cor"_s)->text(), u"Prata"_s);
    EXPECT_EQ(w.focusWidget(), field(u"pla"_s));
    {
        // Delete asks for confirmation; No keeps the row, and the Yes below removes it and empties
        // the list.
        MessageBoxCloser no(QMessageBox::No);
        button(u"Excluir"_s)->click();
        EXPECT_EQ(no.texts, QStringList{u"Confirmar Exclusão do Veículo ?"_s});
    }
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_COR"_s), u"Prata"_s);
    {
        MessageBoxCloser yes(QMessageBox::Yes);
        button(u"Excluir"_s)->click();
    }
    EXPECT_EQ(vehicleColumn(u"1020"_s, u"C_COR"_s), u"<none>"_s);
    EXPECT_TRUE(column(w, 0).isEmpty());
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(database().transactionDepth(), 0);
}

TEST_P(RegisterScreens, VehicleNumberChecksOnTheScreen)
{
    // Company 002 differs from the session's 001; OTHER has C_BIL 500 and GPS 9001.
    addVehicle(u"002"_s, u"OTHER"_s, 500, 9001);
    Tc_veiculos& w = open<Tc_veiculos>();
    EXPECT_TRUE(column(w, 0).isEmpty());   // another company's vehicle is not listed…

    // … but is found by its number, and saving updates it.
    typeText(u"OTHER"_s);
    pressEnter();
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"Alterar"_s);
    EXPECT_EQ(field(u"gps"_s)->text(), u"9001"_s);

    // A second turnstile carrying a main ticketing number, its own included.
    {
        MessageBoxCloser boxes;
        // 500 is OTHER's main turnstile id; the check names OTHER though OTHER is the vehicle
        // being edited, and resets the field to 0.
        typeInto(u"bil2"_s, u"500"_s);
        pressEnter();
        EXPECT_EQ(boxes.texts, QStringList{u"ID da 2ª roleta informada, já está registrada no carro OTHER"_s});
        EXPECT_EQ(field(u"bil2"_s)->text(), u"0"_s);
    }
    {
        // 501 is used by no vehicle, so no box, and the value stays.
        MessageBoxCloser boxes;
        typeInto(u"bil2"_s, u"501"_s);
        pressEnter();
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_EQ(field(u"bil2"_s)->text(), u"501"_s);
    }

    // Its own GPS id is accepted on update; a new vehicle may not take it.
    {
        // Saving OTHER with its own GPS id raises no box: an update asks nothing and the id is its
        // own.
        MessageBoxCloser boxes;
        button(u"Incluir"_s)->click();
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
    // NEW is a new number, so this save is an insert, with body index 0.
    typeInto(u"num"_s, u"NEW"_s);
    pressEnter();
    field<QComboBox>(u"carr"_s)->setCurrentIndex(0);
    typeInto(u"gps"_s, u"9001"_s);
    {
        // One text only: the GPS check runs before the confirmation, so Yes is never used.
        MessageBoxCloser boxes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(boxes.texts, QStringList{u"ID GPS já utilizado no carro OTHER"_s});
    }
    // Focus goes back to the GPS field and nothing is written for NEW.
    EXPECT_EQ(w.focusWidget(), field(u"gps"_s));
    EXPECT_EQ(vehicleColumn(u"NEW"_s, u"C_GPS"_s), u"<none>"_s);
}

TEST_P(RegisterScreens, FailedSaveShowsTheDatabaseMessageAndKeepsTheFields)
{
    open<Tc_veiculos>();
    // DUP is free when Enter is pressed, so the screen goes into insert mode.
    typeText(u"DUP"_s);
    pressEnter();
    typeText(u"xyz9876"_s);
    field<QComboBox>(u"carr"_s)->setCurrentIndex(0);
    // Someone else saves the same number meanwhile.
    addVehicle(u"001"_s, u"DUP"_s, 1, 0);
    BoxRecorder boxes(QMessageBox::Yes);
    button(u"Incluir"_s)->click();
    // Two boxes: the confirmation answered Yes, then the database error.
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.boxes.join(u" | "_s).toStdString();
    EXPECT_EQ(boxes.boxes.at(0), u"Torvelo: Confirmar Inclusão do Veículo ?"_s);
    EXPECT_TRUE(boxes.boxes.at(1).startsWith(u"Zarcovia: "_s));
    // The title prefix alone is 10 characters, so more than 12 means some message text follows it.
    EXPECT_GT(boxes.boxes.at(1).size(), 12);
    // The failed insert leaves no transaction open, and the fields and Incluir stay as typed for
    // another try.
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(field(u"num"_s)->text(), u"DUP"_s);
    EXPECT_EQ(field(u"pla"_s)->text(), u"XYZ-9876"_s);
    EXPECT_TRUE(button(u"Incluir"_s)->isEnabled());
    EXPECT_EQ(vehicleColumn(u"DUP"_s, u"C_PLA"_s), QString());   // the other one's row, untouched
}

// What does not depend on the database runs on SQLite only.
class ScreenOnly : public RegisterScreens {};

TEST_P(ScreenOnly, TitleClickSortsAndHighlights)
{
    Tc_carroceria& w = open<Tc_carroceria>();
    EXPECT_EQ(titles(w), (QStringList{u"CÓDIGO"_s, u"MARCA"_s, u"MODELO"_s, u"LOT"_s, u"ÁREA"_s}));
    // The list starts sorted by column 0, the code.
    EXPECT_EQ(w.sortColumn(), 0);
    EXPECT_EQ(column(w, 0), (QStringList{u"B01"_s, u"B02"_s}));
    // After a click on MARCA the rows follow the maker and the other columns move with them:
    // Caio's area 22.0 comes first.
    clickTitle(w.consulta(), 1);
    EXPECT_EQ(w.sortColumn(), 1);
    EXPECT_EQ(column(w, 1), (QStringList{u"Caio"_s, u"Marcopolo"_s}));
    EXPECT_EQ(column(w, 4), (QStringList{u"22.0"_s, u"21.5"_s}));
    // A clear reopens the list in the order last clicked.
    w.LimparClick();
    EXPECT_EQ(column(w, 1), (QStringList{u"Caio"_s, u"Marcopolo"_s}));
}

TEST_P(ScreenOnly, SavedRowIsTheOneInView)
{
    // Codes C00 to C39 from arg with width 2 and zero fill; with B01 and B02 that makes 42 rows,
    // more than the 420-pixel-high window shows at once.
    for (int i = 0; i < 40; ++i)
        database().exec(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) "
                        u"VALUES ('001', 'C%1', 'Caio', 'Apache', 40, 22.0)"_s.arg(i, 2, 10, QChar(u'0')));
    Tc_carroceria& w = open<Tc_carroceria>();
    w.resize(720, 420);
    QApplication::processEvents();
    // True when the row's cell rectangle lies wholly inside the viewport; a row scrolled out of
    // sight fails it.
    const auto inView = [&](int row) {
        const QRect r = w.consulta()->visualRect(w.consulta()->model()->index(row, 0));
        return r.isValid() && w.consulta()->viewport()->rect().contains(r);
    };

    // A new body sorted last: current and scrolled to, not left below the fold.
    typeText(u"z99"_s);
    pressEnter();
    typeText(u"Busscar"_s);
    typeInto(u"lot"_s, u"36"_s);
    typeInto(u"are"_s, u"20.5"_s);
    {
        MessageBoxCloser yes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'|').toStdString();
    }
    ASSERT_EQ(column(w, 0).last(), u"Z99"_s);
    // 43 rows after the insert, so the last is index 42; it must be current and visible, with row
    // 0 scrolled out.
    const int last = w.rowCount() - 1;
    EXPECT_EQ(w.consulta()->currentIndex().row(), last);
    EXPECT_TRUE(inView(last));
    EXPECT_FALSE(inView(0));

    // An update of a row in the middle, under another order, the same.
    typeInto(u"cod"_s, u"C20"_s);
    pressEnter();
    typeInto(u"marca"_s, u"Neobus"_s);
    // No closer: an update asks nothing, as VehicleKeyExitSaveDeleteAndClear shows.
    button(u"Incluir"_s)->click();
    EXPECT_EQ(column(w, 0).at(w.consulta()->currentIndex().row()), u"C20"_s);
    EXPECT_TRUE(inView(w.consulta()->currentIndex().row()));

    // An insert answered "no" moves nothing.
    const QModelIndex before = w.consulta()->currentIndex();
    typeInto(u"cod"_s, u"A00"_s);
    pressEnter();
    {
        MessageBoxCloser no(QMessageBox::No);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(no.texts.size(), 1);
    }
    EXPECT_EQ(w.consulta()->currentIndex(), before);
}

TEST_P(ScreenOnly, ApplicationFlagsExcludeEachOther)
{
    // Code 7 is a free pass, A_GRAT S; code 0 is saved too, so the list holds 0 and 7.
    database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (7, 'Idoso', 'S', 'N')"_s);
    database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (0, 'Sem', 'N', 'N')"_s);
    Tc_aplicacao& w = open<Tc_aplicacao>();
    auto* gra = field<QCheckBox>(u"gra"_s);
    auto* vt = field<QCheckBox>(u"vt"_s);
    // Ticking either box disables the other; ticking vt also leaves gra unchecked.
    gra->setChecked(true);
    EXPECT_FALSE(vt->isEnabled());
    gra->setChecked(false);
    EXPECT_TRUE(vt->isEnabled());
    vt->setChecked(true);
    EXPECT_FALSE(gra->isEnabled());
    EXPECT_FALSE(gra->isChecked());

    // A free pass read from the table leaves the voucher unchecked and locked.
    typeInto(u"cod"_s, u"7"_s);
    pressEnter();
    EXPECT_EQ(field(u"des"_s)->text(), u"Idoso"_s);
    EXPECT_TRUE(gra->isChecked());
    EXPECT_FALSE(vt->isChecked());
    EXPECT_FALSE(vt->isEnabled());
    w.LimparClick();
    EXPECT_TRUE(gra->isEnabled() && vt->isEnabled());

    // Code 0 is no application: its row is not loaded by a double-click.
    ASSERT_EQ(column(w, 0), (QStringList{u"0"_s, u"7"_s}));
    // Row 0 is code 0; the double-click leaves the fields empty and Incluir disabled.
    doubleClickRow(w.consulta(), 0);
    EXPECT_TRUE(field(u"cod"_s)->text().isEmpty());
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());
}

TEST_P(ScreenOnly, EmployeeClearLeavesTheButtons)
{
    // Unlike the vehicle screen, Limpar here empties the fields but leaves Incluir enabled.
    open<Tc_func>();
    EXPECT_TRUE(field<QWidget>(u"gb2"_s)->isVisible());
    EXPECT_TRUE(field<QWidget>(u"Panel2"_s)->isVisible());
    typeText(u"123"_s);
    pressEnter();
    typeText(u"Ana"_s);
    ASSERT_TRUE(button(u"Incluir"_s)->isEnabled());
    button(u"Limpar"_s)->click();
    EXPECT_TRUE(field(u"cod"_s)->text().isEmpty());
    EXPECT_TRUE(field(u"nom"_s)->text().isEmpty());
    EXPECT_TRUE(button(u"Incluir"_s)->isEnabled());
}

// The caller: two fields of a range, the first registered as a target.
struct Caller {
    QWidget window;
    // Both edits are children of window, which deletes them with itself.
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    Caller()
    {
        auto* v = new QVBoxLayout(&window);
        v->addWidget(first);
        v->addWidget(second);
        // Activated with focus on first, the field a picked value goes into.
        activate(&window);
        first->setFocus();
    }
};

TEST_P(ScreenOnly, PickerHandsTheValueBackAndMovesTheCallersFocus)
{
    // Each register gets one row, so row 0 is the one picked.
    addVehicle(u"001"_s, u"1020"_s, 305, 0);
    database().exec(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_DET) VALUES ('001', '4521', 'Ana', '4521')"_s);
    database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (7, 'Idoso', 'S', 'N')"_s);
    database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (41, 'Cartão bloqueado')"_s);

    using Factory = std::function<RegisterScreen*(db::Database&, session::Session&)>;
    // Each case names the panel and footer that picking hides; the messages screen has none. value
    // is what the double-click hands back: for the vehicle, 305, its C_BIL, not its code 1020.
    const struct {
        const char* what;
        Factory make;
        QString panel, footer, value;
    } cases[] = {
        {"vehicles", [](auto& d, auto& s) { return new Tc_veiculos(d, s); }, u"cad"_s, u"rodape"_s, u"305"_s},
        {"employees", [](auto& d, auto& s) { return new Tc_func(d, s); }, u"gb2"_s, u"Panel2"_s, u"0000004521"_s},
        {"applications", [](auto& d, auto& s) { return new Tc_aplicacao(d, s); }, u"cad"_s, u"rodape"_s, u"007"_s},
        {"messages", [](auto& d, auto& s) { return new Tc_msg_validador(d, s); }, {}, {}, u"41"_s},
    };
    for (const auto& c : cases) {
        Caller caller;
        // K names the two fields: the picked value goes into first and focus moves to second.
        ui::registerPickTarget(u'K', caller.first, caller.second);
        // Aimed at K, the register built next shows only its list.
        ui::aimPicker(m_session, u'K');
        std::unique_ptr<RegisterScreen> w(c.make(database(), m_session));
        activate(w.get());
        if (!c.panel.isEmpty()) {
            EXPECT_FALSE(w->findChild<QWidget*>(c.panel)->isVisible()) << c.what;
            EXPECT_FALSE(w->findChild<QWidget*>(c.footer)->isVisible()) << c.what;
        }
        EXPECT_TRUE(w->consulta()->isVisible()) << c.what;
        // Picking closes the register with Accepted, and the session's target is still K
        // afterwards.
        doubleClickRow(w->consulta(), 0);
        EXPECT_EQ(caller.first->text(), c.value) << c.what;
        EXPECT_EQ(caller.window.focusWidget(), caller.second) << c.what;
        EXPECT_FALSE(w->isVisible()) << c.what;
        EXPECT_EQ(w->result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(m_session.pickerTarget, QChar(u'K')) << c.what;   // the register never resets it
    }

    // A caller's transform applies on top; an empty list only closes.
    {
        Caller caller;
        // The transform runs on the value the register hands back: 305 becomes 0000000305.
        ui::registerPickTarget(u'X', caller.first, caller.second,
                               [](const QString& v) { return v.rightJustified(10, u'0'); });
        ui::aimPicker(m_session, u'X');
        Tc_veiculos w(database(), m_session);
        activate(&w);
        doubleClickRow(w.consulta(), 0);
        EXPECT_EQ(caller.first->text(), u"0000000305"_s);
    }
    // With MANCARRO emptied the list has no rows; a double-click below them closes the register,
    // writes nothing and leaves focus on first.
    database().exec(u"DELETE FROM MANCARRO"_s);
    Caller caller;
    caller.first->setText(u"keep"_s);
    ui::registerPickTarget(u'K', caller.first, caller.second);
    ui::aimPicker(m_session, u'K');
    Tc_veiculos w(database(), m_session);
    activate(&w);
    doubleClickRow(w.consulta(), -1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(caller.first->text(), u"keep"_s);
    EXPECT_EQ(caller.window.focusWidget(), caller.first);
    ui::forgetPickTarget(u'K');
    ui::forgetPickTarget(u'X');
}

TEST_P(ScreenOnly, ListOnlyScreens)
{
    // Message 41 gives the messages screen one row to double-click.
    database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (41, 'Cartão bloqueado')"_s);
    using Factory = std::function<RegisterScreen*(db::Database&, session::Session&)>;
    const QStringList codeAndDescription{u"CÓDIGO"_s, u"DESCRIÇÃO"_s};
    const struct {
        Factory make;
        QString name, caption;
        QStringList titles;
    } cases[] = {
        {[](auto& d, auto& s) { return new Tc_msg_validador(d, s); }, u"Tc_msg_validador"_s,
         u"Cadastro de Mensagens do Validador"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_sta_validador(d, s); }, u"Tc_sta_validador"_s,
         u"Cadastro de Estados do Validador"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_tipo_onibus(d, s); }, u"Tc_tipo_onibus"_s,
         u"Cadastro de Tipos de Ônibus"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_cod_estatistica(d, s); }, u"Tc_cod_estatistica"_s,
         u"Cadastro de Códigos de Estatística"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_desenhos(d, s); }, u"Tc_desenhos"_s,
         u"Cadastro de Desenhos de Cartão"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_emissores(d, s); }, u"Tc_emissores"_s,
         u"Cadastro de Emissores de Cartão"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_funcoes(d, s); }, u"Tc_funcoes"_s,
         u"Cadastro de Funções de Operador"_s, codeAndDescription},
        {[](auto& d, auto& s) { return new Tc_empresa(d, s); }, u"Tc_empresa"_s,
         u"Cadastro de Empresas de Transporte"_s,
         {u"CÓDIGO"_s, u"PERMISS"_s, u"DESCRIÇÃO"_s, u"NOME NO CARTÃO"_s, u"COD INTERNO"_s}},
    };
    // Each screen is checked for objectName, caption and column titles, and Incluir must be hidden
    // since these screens only list.
    for (const auto& c : cases) {
        std::unique_ptr<RegisterScreen> w(c.make(database(), m_session));
        activate(w.get());
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(titles(*w), c.titles) << c.name.toStdString();
        EXPECT_EQ(w->findChild<QPushButton*>(u"Incluir"_s)->isVisible(), false) << c.name.toStdString();
    }

    // The messages close on a double-click even when not picking.
    Tc_msg_validador messages(database(), m_session);
    activate(&messages);
    EXPECT_EQ(column(messages, 1), QStringList{u"Cartão bloqueado"_s});
    doubleClickRow(messages.consulta(), 0);
    EXPECT_FALSE(messages.isVisible());
    // The others stay open.
    Tc_sta_validador states(database(), m_session);
    activate(&states);
    doubleClickRow(states.consulta(), -1);
    EXPECT_TRUE(states.isVisible());
}

// Each member from its menu command after login, with the picker code of
// maintenance; none reports itself missing.
class RegisterCommands : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Company 1 is the Id the ini names under [Empresa].
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        const auto& s = settings();
        // The ini copies the fixture's connection settings; a port of 0 is written as an empty
        // value.
        out << "[DataBase]\nProtocolo=" << s.protocol << "\nHost=" << s.host << "\nPorta="
            << (s.port ? QString::number(s.port) : QString()) << "\nBanco_de_Dados=" << s.database
            << "\nUsuario=" << s.user << "\nSenha=" << s.password << "\n[Empresa]\nId=1\n";
    }

    QTemporaryDir m_dir;
    QString m_ini;
    session::Session m_session;
};

TEST_P(RegisterCommands, EachMemberOpensFromTheMenu)
{
    TMenuPrinc w(m_session, m_ini);
    ASSERT_NO_FATAL_FAILURE(testing_support::logInAsAdmin(w));

    // editing tells whether the screen shows Incluir; the list-only screens do not.
    const struct { const char16_t* command; const char16_t* screen; bool editing; } cases[] = {
        {u"Veculos2", u"Tc_veiculos", true},          {u"Carroceria1", u"Tc_carroceria", true},
        {u"menu211", u"Tc_func", true},               {u"menu206", u"Tc_aplicacao", true},
        {u"Pontositinerrio1", u"Tc_ponto", true},     {u"menu204", u"Tc_msg_validador", false},
        {u"menu205", u"Tc_sta_validador", false},     {u"menu203", u"Tc_tipo_onibus", false},
        {u"menu207", u"Tc_cod_estatistica", false},   {u"menu208", u"Tc_desenhos", false},
        {u"menu209", u"Tc_emissores", false},         {u"menu210", u"Tc_funcoes", false},
        {u"menu201", u"Tc_empresa", false},
    };
    for (const auto& c : cases) {
        m_session.pickerTarget = u'K';   // left over from some report request
        QString opened;
        bool editing = false;
        QTimer closer;
        // Every 10 ms the timer looks for a modal RegisterScreen; when one is up it records its
        // objectName and Incluir visibility and rejects it, letting runCommand return.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* screen = qobject_cast<RegisterScreen*>(QApplication::activeModalWidget());
            if (!screen)
                return;
            opened = screen->objectName();
            editing = screen->findChild<QPushButton*>(u"Incluir"_s)->isVisible();
            screen->reject();
        });
        closer.start(10);
        MessageBoxCloser boxes;
        // After each command the target is back to '0', and no box was raised.
        EXPECT_TRUE(w.runCommand(QString::fromUtf16(c.command)));
        EXPECT_EQ(opened, QString::fromUtf16(c.screen));
        EXPECT_EQ(editing, c.editing) << opened.toStdString();
        EXPECT_EQ(m_session.pickerTarget, QChar(u'0')) << opened.toStdString();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
}

// RegisterScreens runs for each dialect ZARCOVIA_DIALECTS instantiates; ScreenOnly and
// RegisterCommands run on SQLite only.
ZARCOVIA_DIALECTS(RegisterScreens);
INSTANTIATE_TEST_SUITE_P(Db, ScreenOnly, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);
INSTANTIATE_TEST_SUITE_P(Db, RegisterCommands, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);

} // namespace
