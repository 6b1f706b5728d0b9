// The line screens driven as a person would: the line register's key exit,
// insert, update and delete with its band grids, the line consult as a
// single and a multiple picker, and the itinerary association.
#include "platform/db/query.h"
#include "registers/line_selection.h"
#include "session/session.h"
#include "support/main_window.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/modal_dialogs.h"
#include "support/test_databases.h"
#include "ui/widgets/picker.h"
#include "ui/registers/tc_linha_pontos.h"
#include "ui/registers/tc_linhas.h"
#include "ui/registers/tcon_linha2.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;
using testing_support::OnModal;

namespace {

// Sends a press and a release straight to the widget through sendEvent, so the key arrives without
// window activation or a running event loop.
void sendKey(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Each character goes to whatever holds the focus at that moment, so a screen that moves the focus
// in the middle of the text gets the rest in the new widget. The ASSERT returns only from this
// function, and the test goes on.
void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        // The key code is the upper-case character, as Qt's letter key codes are, while the event
        // text keeps the character as typed.
        sendKey(target, c.toUpper().unicode(), QString(c));
    }
}

// Enter goes to the focused field, and that is how the screens' field-exit handlers are reached in
// these tests.
void pressEnter()
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    sendKey(target, Qt::Key_Return);
}

// The window is made active and pending events are processed, so focus and show-time handlers
// settle before a test reads focusWidget.
void show(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Press and double-click report the left button as held and release reports none, the same button
// states a real click produces.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(target, &e);
}

// Clicks land at the centre of the row's first cell, so the widths of the other columns do not
// matter.
QPoint rowCentre(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        mouse(view->viewport(), t, rowCentre(view, row), mods);
}

// Press, release, double-click, release is the sequence a real double-click produces, and views
// react to the double-click event in it.
void doubleClickRow(QAbstractItemView* view, int row)
{
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        mouse(view->viewport(), t, rowCentre(view, row));
}

// Collects the display text of one column over all rows, so a grid's contents and order can be
// compared with a list.
QStringList column(const QAbstractItemModel* m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// Answers every box, keeping "title: text".
class BoxRecorder {
public:
    // Polls every 10 ms like MessageBoxCloser, since a modal box blocks inside its own event loop.
    // It also keeps the window title, so tests can tell boxes apart by it. When the requested
    // button is missing, Ok is clicked.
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
    QStringList boxes;

private:
    QTimer m_timer;
};

// Opens one register screen at a time over the initialized database. The screen is kept in
// m_screen, and field lookups, focus and typing helpers all work on that screen.
class LineScreens : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_session.pickerTarget = u'1';   // as the menu opens the line register
    }

    void TearDown() override
    {
        // The screen is destroyed while its database connection still exists; only then does the
        // base TearDown drop the database.
        m_screen.reset();
        InitializedDatabaseTest::TearDown();
    }

    template <typename Screen>
    Screen& open()
    {
        // m_screen owns the new screen, and reset deletes any screen opened earlier in the same
        // test.
        auto* s = new Screen(database(), m_session);
        m_screen.reset(s);
        show(s);
        return *s;
    }

    template <typename T = QLineEdit>
    T* field(const QString& name)
    {
        // A missing widget is reported as a non-fatal failure that names it, and the test
        // continues.
        T* f = m_screen->findChild<T*>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    }
    QPushButton* button(const QString& name) { return field<QPushButton>(name); }
    QTableWidget* grid(const QString& name) { return field<QTableWidget>(name); }

    // The offscreen platform does not give a window its activation back
    // when a message box closes.
    void focusOn(const QString& name)
    {
        QApplication::setActiveWindow(m_screen.get());
        field<QWidget>(name)->setFocus();
        QApplication::processEvents();
    }

    void typeInto(const QString& name, const QString& text)
    {
        focusOn(name);
        // selectAll makes the typed text replace the field's content, as overtyping would.
        field(name)->selectAll();
        typeText(text);
    }

    // A grid cell as a person leaves it after typing (row = hour, column 1–6).
    void setCell(const QString& gridName, int row, int column, const QString& text)
    {
        // processEvents lets the screen's reactions to the changed cell, such as totals, run
        // before the test reads them.
        grid(gridName)->item(row, column)->setText(text);
        QApplication::processEvents();
    }
    QString cell(const QString& gridName, int row, int column) { return grid(gridName)->item(row, column)->text(); }

    QString lineColumn(qint64 code, const QString& column)
    {
        auto q = database().prepare(u"SELECT * FROM LINHAS WHERE L_CODM = :c"_s);
        q.bind(u":c"_s, code).exec();
        return q.next() ? q.text(column) : u"<none>"_s;
    }

    QString bandColumn(qint64 code, int seq, const QString& column)
    {
        auto q = database().prepare(u"SELECT * FROM LINHAS_FAIXAS WHERE LF_CODM = :c AND LF_SEQ = :s"_s);
        q.bind(u":c"_s, code).bind(u":s"_s, seq).exec();
        if (!q.next())
            return u"<none>"_s;
        // LF_P_ columns are read as money and formatted to two decimals, so every dialect gives
        // the same text.
        return column.startsWith(u"LF_P_") ? q.money(column).toDecimalString(2) : q.text(column);
    }

    int bandRows(qint64 code)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM LINHAS_FAIXAS WHERE LF_CODM = :c"_s);
        q.bind(u":c"_s, code).exec();
        return q.next() ? int(q.integer(u"N"_s)) : -1;
    }

    // Writes a line straight into LINHAS, past the screen: L_CODM and L_CODD are both the code,
    // the type is I, the fare 4.5 and the company 001.
    void addLine(qint64 code, const QString& official, const QString& description, const QString& group)
    {
        auto q = database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TIPO, L_GRUPO, "
                                    u"L_TARIFA, L_EMP) VALUES (:c, :c2, :d1, :d2, 'I', :g, 4.5, '001')"_s);
        q.bind(u":c"_s, code).bind(u":c2"_s, code).bind(u":d1"_s, description).bind(u":d2"_s, official)
            .bind(u":g"_s, group).exec();
    }

    session::Session m_session;
    std::unique_ptr<QDialog> m_screen;
};

TEST_P(LineScreens, KeyExitInsertUpdateDelete)
{
    Tc_linhas& w = open<Tc_linhas>();
    EXPECT_EQ(w.windowTitle(), u"Cadastro de Linhas"_s);
    EXPECT_FALSE(w.consulta()->isVisible()) << "no list grid";
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    // The key field has the focus when the screen opens.
    EXPECT_EQ(QApplication::focusWidget(), field(u"cod1"_s));
    EXPECT_EQ(field<QTabWidget>(u"paginas"_s)->currentIndex(), 0) << "quantities are typed in";
    EXPECT_TRUE(field<QRadioButton>(u"tipo1"_s)->isChecked());
    EXPECT_EQ(field<QToolButton>(u"help"_s)->toolTip(), u"Consulta Linhas"_s);

    // A new line: "&Incluir", the description next.
    typeText(u"805"_s);
    // Leaving a key no line has turns the screen to inserting: Incluir is enabled, Excluir stays
    // off and the focus moves to des1.
    pressEnter();
    EXPECT_TRUE(button(u"Incluir"_s)->isEnabled());
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"&Incluir"_s);
    EXPECT_FALSE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field(u"des1"_s));
    typeText(u"Centro - Vila Nova"_s);
    typeInto(u"des2"_s, u"0805A"_s);
    typeInto(u"cod2"_s, u"WP805"_s);
    field<QRadioButton>(u"tipo2"_s)->setChecked(true);
    field<QComboBox>(u"grupo"_s)->setCurrentIndex(3);   // "C"
    typeInto(u"kmi"_s, u"12.35"_s);
    EXPECT_EQ(field(u"kmi"_s)->text(), u"12.3"_s) << "one decimal typed";
    typeInto(u"tar"_s, u"4.75"_s);
    // Typed as 0115, stored as 01:15.
    typeInto(u"via_min"_s, u"0115"_s);
    field<QCheckBox>(u"op2"_s)->setChecked(true);
    // Hours 7 and 8 of the first day column get 100 and 300, and their total, 400, shows in tdu1
    // at once.
    setCell(u"Lanca1"_s, 7, 1, u"100"_s);
    setCell(u"Lanca1"_s, 8, 1, u"300"_s);
    EXPECT_EQ(field(u"tdu1"_s)->text(), u"400"_s);
    typeInto(u"du1"_s, u"400"_s);
    pressEnter();   // leaving a day total derives the percentages
    // 100 and 300 of the day total 400 give 25.00 and 75.00, which add up to the 100.00 in ttdu1.
    EXPECT_EQ(cell(u"Lanca2"_s, 7, 1), u"25.00"_s);
    EXPECT_EQ(cell(u"Lanca2"_s, 8, 1), u"75.00"_s);
    EXPECT_EQ(field(u"ttdu1"_s)->text(), u"100.00"_s);

    // No company: told so, the focus on it, nothing written.
    {
        // Yes would answer a confirmation if one came. The recorded list shows the company warning
        // was the only box.
        BoxRecorder boxes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(boxes.boxes, QStringList{u"Zarcovia: Indique a empresa a qual a linha está associada"_s});
        EXPECT_EQ(w.focusWidget(), field(u"l_emp"_s));
    }
    EXPECT_EQ(lineColumn(805, u"L_DESC1"_s), u"<none>"_s);
    typeInto(u"l_emp"_s, u"001"_s);
    {
        // Answering No to the confirmation writes nothing and keeps every field as typed.
        BoxRecorder no(QMessageBox::No);
        button(u"Incluir"_s)->click();
        EXPECT_EQ(no.boxes, QStringList{u"Torvelo: Confirmar Inclusão da Linha ?"_s});
    }
    EXPECT_EQ(lineColumn(805, u"L_DESC1"_s), u"<none>"_s);
    EXPECT_EQ(field(u"des1"_s)->text(), u"Centro - Vila Nova"_s);
    {
        MessageBoxCloser yes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
    }
    // Depth 0 shows the save left no transaction open on the connection.
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(lineColumn(805, u"L_CODD"_s), u"805"_s);
    EXPECT_EQ(lineColumn(805, u"L_DESC2"_s), u"0805A"_s);
    // Choices are stored as single letters; tipo2 is stored as M.
    EXPECT_EQ(lineColumn(805, u"L_TIPO"_s), u"M"_s);
    EXPECT_EQ(lineColumn(805, u"L_GRUPO"_s), u"C"_s);
    EXPECT_EQ(lineColumn(805, u"L_VIA_MIN"_s), u"01:15"_s);
    EXPECT_EQ(lineColumn(805, u"L_TIPO2"_s), u"S"_s);
    EXPECT_EQ(lineColumn(805, u"L_TIPO1"_s), u"N"_s);
    EXPECT_EQ(lineColumn(805, u"L_EMP"_s), u"001"_s);
    // 24 band rows are written, one per hour for seq 0 to 23. Hours with nothing typed are stored
    // as 0, and each row keeps its start time as LF_FAIXA.
    EXPECT_EQ(bandRows(805), 24);
    EXPECT_EQ(bandColumn(805, 7, u"LF_Q_DU1"_s), u"100"_s);
    EXPECT_EQ(bandColumn(805, 7, u"LF_P_DU1"_s), u"25.00"_s);
    EXPECT_EQ(bandColumn(805, 7, u"LF_FAIXA"_s), u"07:00"_s);
    EXPECT_EQ(bandColumn(805, 0, u"LF_Q_SA2"_s), u"0"_s);

    // Cleared.
    EXPECT_TRUE(field(u"cod1"_s)->text().isEmpty());
    EXPECT_TRUE(field(u"des1"_s)->text().isEmpty());
    EXPECT_TRUE(field<QRadioButton>(u"tipo1"_s)->isChecked());
    EXPECT_EQ(field<QComboBox>(u"grupo"_s)->currentIndex(), 0);
    EXPECT_FALSE(field<QCheckBox>(u"op2"_s)->isChecked());
    EXPECT_TRUE(cell(u"Lanca1"_s, 7, 1).isEmpty());
    EXPECT_TRUE(field(u"tdu1"_s)->text().isEmpty());
    EXPECT_EQ(cell(u"Lanca1"_s, 7, 0), u"07:00"_s) << "the band starts stay";
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());

    // The same key again: "Alterar", everything back on screen.
    typeInto(u"cod1"_s, u"805"_s);
    pressEnter();
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"Alterar"_s);
    EXPECT_TRUE(button(u"Excluir"_s)->isEnabled());
    EXPECT_EQ(field(u"des1"_s)->text(), u"Centro - Vila Nova"_s);
    EXPECT_TRUE(field<QRadioButton>(u"tipo2"_s)->isChecked());
    EXPECT_EQ(field<QComboBox>(u"grupo"_s)->currentText(), u"C"_s);
    EXPECT_TRUE(field<QCheckBox>(u"op2"_s)->isChecked());
    EXPECT_EQ(field(u"kmi"_s)->text(), u"12.3"_s);
    // kmv was never typed and reads back as 0.0.
    EXPECT_EQ(field(u"kmv"_s)->text(), u"0.0"_s);
    EXPECT_EQ(field(u"tar"_s)->text(), u"4.75"_s);
    EXPECT_EQ(field(u"du1"_s)->text(), u"400"_s);
    EXPECT_EQ(cell(u"Lanca1"_s, 7, 1), u"100"_s);
    // Band cells left empty at insert come back as the 0 stored for them.
    EXPECT_EQ(cell(u"Lanca1"_s, 0, 6), u"0"_s);
    EXPECT_EQ(cell(u"Lanca2"_s, 8, 1), u"75.00"_s);
    EXPECT_EQ(field(u"tdu1"_s)->text(), u"400"_s);
    EXPECT_EQ(field(u"ttdu1"_s)->text(), u"100.00"_s);

    // An update asks nothing and derives the percentages first.
    setCell(u"Lanca1"_s, 7, 1, u"200"_s);
    typeInto(u"des1"_s, u"Circular"_s);
    {
        MessageBoxCloser boxes;
        button(u"Incluir"_s)->click();
        // An update shows no box at all, confirmation included.
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
    EXPECT_EQ(lineColumn(805, u"L_DESC1"_s), u"Circular"_s);
    EXPECT_EQ(bandColumn(805, 7, u"LF_Q_DU1"_s), u"200"_s);
    // Hour 7 at 200 of the unchanged day total 400 gives 50.00. The derivation ran on save
    // although du1 was not left again.
    EXPECT_EQ(bandColumn(805, 7, u"LF_P_DU1"_s), u"50.00"_s);
    EXPECT_EQ(bandRows(805), 24);

    // Leaving the key: bands and group go before the lookup; an empty key
    // stops there, the other fields as they were.
    typeInto(u"cod1"_s, u"805"_s);
    pressEnter();
    ASSERT_EQ(cell(u"Lanca1"_s, 7, 1), u"200"_s);
    focusOn(u"cod1"_s);
    field(u"cod1"_s)->clear();
    pressEnter();
    EXPECT_TRUE(cell(u"Lanca1"_s, 7, 1).isEmpty());
    EXPECT_TRUE(cell(u"Lanca2"_s, 7, 1).isEmpty());
    EXPECT_TRUE(field(u"ttdu1"_s)->text().isEmpty());
    EXPECT_EQ(field<QComboBox>(u"grupo"_s)->currentIndex(), 0);
    EXPECT_EQ(field(u"des1"_s)->text(), u"Circular"_s);
    EXPECT_FALSE(button(u"Incluir"_s)->isEnabled());

    typeInto(u"cod1"_s, u"805"_s);
    pressEnter();
    {
        MessageBoxCloser no(QMessageBox::No);
        button(u"Excluir"_s)->click();
        // Delete asks first; answering No keeps the line.
        EXPECT_EQ(no.texts, QStringList{u"Confirmar Exclusão da Linha ?"_s});
    }
    EXPECT_EQ(lineColumn(805, u"L_DESC1"_s), u"Circular"_s);
    {
        MessageBoxCloser yes(QMessageBox::Yes);
        button(u"Excluir"_s)->click();
    }
    // A confirmed delete removes the line and its 24 bands and leaves no transaction open.
    EXPECT_EQ(lineColumn(805, u"L_DESC1"_s), u"<none>"_s);
    EXPECT_EQ(bandRows(805), 0);
    EXPECT_EQ(database().transactionDepth(), 0);
}

// What does not depend on the database runs on SQLite only.
class LineScreensOnly : public LineScreens {};

TEST_P(LineScreensOnly, PercentageModeDerivesQuantities)
{
    // Mode 2 opens the register for percentages: the percentage tab is current and only Lanca2
    // takes edits.
    m_session.targetMode = 2;
    Tc_linhas& w = open<Tc_linhas>();
    EXPECT_EQ(w.targetMode(), registers::TargetMode::Percentages);
    EXPECT_EQ(field<QTabWidget>(u"paginas"_s)->currentIndex(), 1);
    EXPECT_EQ(grid(u"Lanca1"_s)->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_NE(grid(u"Lanca2"_s)->editTriggers(), QAbstractItemView::NoEditTriggers);
    typeText(u"1"_s);   // a new line: leaving the key empties the grids
    pressEnter();

    // A typed percentage is shown with two decimals; blanks go.
    setCell(u"Lanca2"_s, 6, 1, u" 12.5"_s);
    EXPECT_EQ(cell(u"Lanca2"_s, 6, 1), u"12.50"_s);
    setCell(u"Lanca2"_s, 7, 1, u"87.5"_s);
    setCell(u"Lanca2"_s, 7, 2, u"40"_s);
    EXPECT_EQ(field(u"ttdu1"_s)->text(), u"100.00"_s);

    typeInto(u"du1"_s, u"333.9"_s);   // cut down to 333
    pressEnter();
    // 12.5% of 333 is 41.625, shown as 42, and 87.5% of 333 is 291.375, shown as 291. The two
    // quantities add back up to 333.
    EXPECT_EQ(cell(u"Lanca1"_s, 6, 1), u"42"_s);    // 41.625
    EXPECT_EQ(cell(u"Lanca1"_s, 7, 1), u"291"_s);   // 291.375
    EXPECT_TRUE(cell(u"Lanca1"_s, 7, 2).isEmpty()) << "a day total of 0 leaves its column empty";
    EXPECT_TRUE(cell(u"Lanca1"_s, 0, 1).isEmpty()) << "an empty cell stays empty";
    // tdu1 sums the derived column to 333; tdu2 shows 0 though its column has no cells filled.
    EXPECT_EQ(field(u"tdu1"_s)->text(), u"333"_s);
    EXPECT_EQ(field(u"tdu2"_s)->text(), u"0"_s);

    // Changing the tab derives again.
    grid(u"Lanca1"_s)->item(7, 1)->setText(u"1"_s);   // not the mode's grid: recomputed
    field<QTabWidget>(u"paginas"_s)->setCurrentIndex(0);
    // Back on the quantity tab, the cell is 291 again, from 87.5% of 333, and the 1 put there is
    // gone.
    EXPECT_EQ(cell(u"Lanca1"_s, 7, 1), u"291"_s);

    // A percentage that is no number: told, "0", and the editor stays there.
    QTableWidget* lanca2 = grid(u"Lanca2"_s);
    field<QTabWidget>(u"paginas"_s)->setCurrentIndex(1);
    {
        BoxRecorder boxes;
        // 12,5 written with a comma is not accepted, and the cell becomes 0. The warning can open
        // after setCell returns, so the loop keeps processing events for up to 50 short rounds
        // until the recorder has it.
        setCell(u"Lanca2"_s, 9, 3, u"12,5"_s);
        EXPECT_EQ(cell(u"Lanca2"_s, 9, 3), u"0"_s);
        for (int i = 0; i < 50 && boxes.boxes.isEmpty(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        EXPECT_EQ(boxes.boxes, QStringList{u"Zarcovia: Formato incompatível para valor em percentual"_s});
    }
    QApplication::processEvents();
    // After the box the current cell is still row 9, column 3 with its editor open, so the value
    // can be corrected in place.
    EXPECT_EQ(lanca2->currentRow(), 9);
    EXPECT_EQ(lanca2->currentColumn(), 3);
    EXPECT_NE(lanca2->indexWidget(lanca2->model()->index(9, 3)), nullptr) << "the cell's editor is open";
}

TEST_P(LineScreensOnly, QuantityGridEditsAndTabChange)
{
    Tc_linhas& w = open<Tc_linhas>();
    ASSERT_EQ(w.targetMode(), registers::TargetMode::Quantities);
    // In quantity mode the roles swap: Lanca1 is edited and Lanca2 is read-only.
    EXPECT_EQ(grid(u"Lanca2"_s)->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(cell(u"Lanca1"_s, 23, 0), u"23:00"_s);
    EXPECT_FALSE(grid(u"Lanca1"_s)->item(5, 0)->flags() & Qt::ItemIsEditable) << "band starts are fixed";

    // Totals follow the typed cells; derivation waits for a day total or the tab.
    setCell(u"Lanca1"_s, 0, 3, u"3"_s);
    setCell(u"Lanca1"_s, 1, 3, u"5"_s);
    EXPECT_EQ(field(u"tsa1"_s)->text(), u"8"_s);
    // sa1 at 8 makes hours 0 and 1, holding 3 and 5, come out as 37.50 and 62.50, since 3/8 and
    // 5/8 of 100. Column 5, with no quantities, stays empty and its total is 0.00.
    field(u"sa1"_s)->setText(u"8"_s);
    field(u"do1"_s)->setText(u"100"_s);
    EXPECT_TRUE(cell(u"Lanca2"_s, 0, 3).isEmpty());
    field<QTabWidget>(u"paginas"_s)->setCurrentIndex(1);
    EXPECT_EQ(cell(u"Lanca2"_s, 0, 3), u"37.50"_s);
    EXPECT_EQ(cell(u"Lanca2"_s, 1, 3), u"62.50"_s);
    EXPECT_EQ(field(u"ttsa1"_s)->text(), u"100.00"_s);
    EXPECT_TRUE(cell(u"Lanca2"_s, 0, 5).isEmpty()) << "no quantity, no percentage";
    EXPECT_EQ(field(u"ttdo1"_s)->text(), u"0.00"_s);
}

TEST_P(LineScreensOnly, FailedSaveKeepsTheFields)
{
    open<Tc_linhas>();
    typeText(u"12"_s);
    pressEnter();
    typeText(u"Nova"_s);
    typeInto(u"l_emp"_s, u"001"_s);
    setCell(u"Lanca1"_s, 3, 1, u"10"_s);
    addLine(12, u"12"_s, u"Outra"_s, {});   // someone else meanwhile
    // Yes answers the confirmation. The second box reports the failed insert against the row added
    // meanwhile; its text varies by dialect, so only its title and length are checked.
    BoxRecorder boxes(QMessageBox::Yes);
    button(u"Incluir"_s)->click();
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.boxes.join(u" | "_s).toStdString();
    EXPECT_EQ(boxes.boxes.at(0), u"Torvelo: Confirmar Inclusão da Linha ?"_s);
    EXPECT_TRUE(boxes.boxes.at(1).startsWith(u"Zarcovia: "_s));
    EXPECT_GT(boxes.boxes.at(1).size(), 12);
    // After the failure no transaction is open, the other line is untouched, no bands were written
    // and the typed fields stay for another try.
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(field(u"des1"_s)->text(), u"Nova"_s);
    EXPECT_EQ(cell(u"Lanca1"_s, 3, 1), u"10"_s);
    EXPECT_TRUE(button(u"Incluir"_s)->isEnabled());
    EXPECT_EQ(lineColumn(12, u"L_DESC1"_s), u"Outra"_s);
    EXPECT_EQ(bandRows(12), 0);
}

// Kilometres show one decimal; a stored value with two keeps them through a
// save that does not touch its field.
TEST_P(LineScreensOnly, KilometresShowOneDecimal)
{
    addLine(31, u"031"_s, u"Circular"_s, {});
    auto q = database().prepare(u"UPDATE LINHAS SET L_KMI = :i, L_KMV = :v WHERE L_CODM = 31"_s);
    // L_KMI is stored with two decimals, 12.35, which the one-decimal field shows as 12.4. A typed
    // 8.25 stops at 8.2.
    q.bind(u":i"_s, db::Money::parse(u"12.35").value()).bind(u":v"_s, db::Money::fromInteger(7)).exec();
    open<Tc_linhas>();
    typeText(u"31"_s);
    pressEnter();
    EXPECT_EQ(field(u"kmi"_s)->text(), u"12.4"_s);
    EXPECT_EQ(field(u"kmv"_s)->text(), u"7.0"_s);
    typeInto(u"kmv"_s, u"8.25"_s);
    EXPECT_EQ(field(u"kmv"_s)->text(), u"8.2"_s);
    {
        MessageBoxCloser boxes(QMessageBox::Yes);
        button(u"Incluir"_s)->click();
    }
    auto r = database().prepare(u"SELECT L_KMI, L_KMV FROM LINHAS WHERE L_CODM = 31"_s);
    r.exec();
    ASSERT_TRUE(r.next());
    // L_KMI keeps its second decimal because its field was not edited, while kmv is stored from
    // what was typed.
    EXPECT_EQ(r.money(u"L_KMI"_s).toDecimalString(2), u"12.35"_s);
    EXPECT_EQ(r.money(u"L_KMV"_s).toDecimalString(2), u"8.20"_s);
}

TEST_P(LineScreensOnly, HelpPicksALineIntoTheKey)
{
    addLine(7, u"070"_s, u"Alfa"_s, u"A"_s);
    addLine(9, u"010"_s, u"Beta"_s, {});
    Tc_linhas& w = open<Tc_linhas>();
    m_session.pickerTarget = u'0';   // whatever a report left behind
    // OnModal answers the consult from inside its exec(), so the help click below returns only
    // after Ok has closed it.
    OnModal<Tcon_linha2> pick([](Tcon_linha2& consult) {
        EXPECT_FALSE(consult.multiplePick());
        EXPECT_FALSE(consult.findChild<QComboBox*>(u"grupo"_s)->isVisible()) << "no groups for one line";
        // Ordered by official number: "010" (line 9) first.
        ASSERT_EQ(column(consult.consulta()->model(), 0), (QStringList{u"9"_s, u"7"_s}));
        clickRow(consult.consulta(), 1);
        consult.findChild<QPushButton*>(u"Ok"_s)->click();
    });
    field<QToolButton>(u"help"_s)->click();
    ASSERT_TRUE(pick.ran());
    // The picker target reads '1' again after the pick, although '0' was set before the click.
    EXPECT_EQ(m_session.pickerTarget, QChar(u'1'));
    EXPECT_EQ(field(u"cod1"_s)->text(), u"7"_s);
    // The picked code is loaded as a known key would be: the button says Alterar and the
    // description is filled.
    EXPECT_EQ(button(u"Incluir"_s)->text(), u"Alterar"_s);
    EXPECT_EQ(field(u"des1"_s)->text(), u"Alfa"_s);
    EXPECT_EQ(w.focusWidget(), field(u"cod2"_s));
}

TEST_P(LineScreensOnly, MultiplePickHandsTheSelectionListToTheCaller)
{
    addLine(3, u"300"_s, u"Gama"_s, u"A"_s);
    addLine(1, u"100"_s, u"Alfa"_s, u"B"_s);
    addLine(2, u"200"_s, u"Beta"_s, u"A"_s);
    addLine(4, u"400"_s, u"Delta"_s, {});

    // The list registered under target D takes the picks, and aimPicker makes the next consult a
    // multiple picker for it. The stale item shows the list is replaced, not added to.
    QWidget caller;
    auto* lins = new QListWidget(&caller);
    lins->addItem(u"left over"_s);
    ui::registerLineListTarget(u'D', lins);
    ui::aimPicker(m_session, u'D');

    Tcon_linha2 consult(database(), m_session);
    show(&consult);
    EXPECT_EQ(consult.windowTitle(), u"Consulta Cadastro de Linhas"_s);
    ASSERT_TRUE(consult.multiplePick());
    auto* group = consult.findChild<QComboBox*>(u"grupo"_s);
    EXPECT_TRUE(group->isVisible());
    QTableView* g = consult.consulta();
    // Lines are listed by official number, 100 to 400, which here is also code order 1 to 4.
    // Column 6 shows the 4.5 fare with two decimals.
    ASSERT_EQ(column(g->model(), 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(column(g->model(), 6).first(), u"4.50"_s);

    // Picked one by one: the list keeps the order of picking.
    clickRow(g, 3);
    clickRow(g, 0, Qt::ControlModifier);
    clickRow(g, 2, Qt::ControlModifier);
    clickRow(g, 3, Qt::ControlModifier);   // changed its mind
    const QStringList picked = consult.selectionList();
    EXPECT_EQ(registers::lineIdsOf(picked), (QStringList{u"00001"_s, u"00003"_s}));
    EXPECT_EQ(picked.at(0), registers::lineSelectionItem(u"100"_s, u"Alfa"_s, 1));

    // A group: its lines and no others, the current row unchanged.
    g->selectionModel()->setCurrentIndex(g->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    emit group->activated(1);   // "A"
    EXPECT_EQ(registers::lineIdsOf(consult.selectionList()), (QStringList{u"00002"_s, u"00003"_s}));
    EXPECT_EQ(g->currentIndex().row(), 1);
    emit group->activated(0);   // the empty item picks nothing
    EXPECT_TRUE(consult.selectionList().isEmpty());
    emit group->activated(2);   // "B"

    consult.findChild<QPushButton*>(u"Ok"_s)->click();
    EXPECT_FALSE(consult.isVisible());
    ASSERT_EQ(lins->count(), 1);
    EXPECT_EQ(lins->item(0)->text().size(), 62);
    EXPECT_EQ(lins->item(0)->text().mid(57, 5), u"00001"_s);

    // "&Retorna" and "&Ok" without a selection both lift the restriction.
    for (const char16_t* name : {u"Retorna", u"Ok"}) {
        lins->clear();
        lins->addItem(registers::lineSelectionItem(u"100"_s, u"Alfa"_s, 1));
        Tcon_linha2 again(database(), m_session);
        show(&again);
        again.findChild<QPushButton*>(QString::fromUtf16(name))->click();
        // After either button the caller's list is empty.
        EXPECT_EQ(lins->count(), 0) << QString::fromUtf16(name).toStdString();
    }
    // The registration is removed before the caller widget and its list go out of scope.
    ui::forgetLineListTarget(u'D');
}

TEST_P(LineScreensOnly, ConsultTitlesOrderTheList)
{
    addLine(3, u"200"_s, u"Alfa"_s, u"B"_s);
    addLine(1, u"300"_s, u"Gama"_s, u"A"_s);
    addLine(2, u"100"_s, u"Beta"_s, u"C"_s);
    m_session.pickerTarget = u'1';
    Tcon_linha2 consult(database(), m_session);
    show(&consult);
    QTableView* g = consult.consulta();
    // The first order is by official number: 100, 200 and 300 give codes 2, 3 and 1. Column 2
    // sorts by description (Alfa, Beta, Gama gives 3, 2, 1) and column 4 by group (A, B, C gives
    // 1, 3, 2).
    EXPECT_EQ(column(g->model(), 0), (QStringList{u"2"_s, u"3"_s, u"1"_s}));
    consult.sortBy(2);
    EXPECT_EQ(column(g->model(), 0), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    consult.sortBy(registers::LineConsult::FareColumn);   // keeps the list as it is
    EXPECT_EQ(consult.sortColumn(), 2);
    EXPECT_EQ(column(g->model(), 0), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    consult.sortBy(4);
    EXPECT_EQ(column(g->model(), 0), (QStringList{u"1"_s, u"3"_s, u"2"_s}));
}

TEST_P(LineScreens, ItineraryAddAndRemove)
{
    database().exec(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (1, 'Abrigo')"_s);
    database().exec(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (11, 1, 'Praça', 1)"_s);
    database().exec(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (12, 1, 'Rodoviária', 1)"_s);
    database().exec(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (13, 1, 'Hospital', 1)"_s);
    addLine(5, u"005"_s, u"Centro"_s, {});
    addLine(6, u"006"_s, u"Bairro"_s, {});
    Tc_linha_pontos& w = open<Tc_linha_pontos>();
    EXPECT_EQ(w.windowTitle(), u"Associação Linha x Pontos"_s);
    // The screen opens on the outbound direction, I, and the first line.
    EXPECT_EQ(w.direction(), QChar(u'I'));
    EXPECT_NE(w.itineraryGrid(u'I')->palette().color(QPalette::Base),
              w.itineraryGrid(u'V')->palette().color(QPalette::Base)) << "the direction edited is tinted";
    ASSERT_EQ(column(w.lineGrid()->model(), 0), (QStringList{u"5"_s, u"6"_s}));
    ASSERT_EQ(column(w.stopGrid()->model(), 0), (QStringList{u"11"_s, u"12"_s, u"13"_s}));

    const auto seqs = [&](QChar dir) { return column(w.itineraryGrid(dir)->model(), 0); };
    const auto stops = [&](QChar dir) { return column(w.itineraryGrid(dir)->model(), 1); };

    // Outbound of line 5: three stops by double-click.
    for (int row : {0, 1, 2})
        doubleClickRow(w.stopGrid(), row);
    // Each double-click appends the stop with the next sequence. Columns 2 and 3 show the stop's
    // description and its type's description.
    EXPECT_EQ(seqs(u'I'), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(column(w.itineraryGrid(u'I')->model(), 2).at(1), u"Rodoviária"_s);
    EXPECT_EQ(column(w.itineraryGrid(u'I')->model(), 3).at(1), u"Abrigo"_s);

    // Position 2 goes; 1 and 3 stay; the next stop gets 4.
    doubleClickRow(w.itineraryGrid(u'I'), 1);
    // Removing a stop writes at once and leaves no transaction open.
    EXPECT_EQ(seqs(u'I'), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(database().transactionDepth(), 0);
    typeInto(u"cod"_s, u"12"_s);
    pressEnter();
    // The next sequence is one past the highest left, 3, so stop 12 gets 4. A count of the rows
    // would have given 3. The code field then empties and keeps the focus.
    EXPECT_EQ(seqs(u'I'), (QStringList{u"1"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(stops(u'I').last(), u"12"_s);
    EXPECT_TRUE(field(u"cod"_s)->text().isEmpty()) << "ready for the next code";
    EXPECT_EQ(QApplication::focusWidget(), field(u"cod"_s));

    // A code no stop has: nothing added, the code left to correct.
    typeText(u"99"_s);
    pressEnter();
    EXPECT_EQ(seqs(u'I').size(), 3);
    // Code 99 matches no stop, so nothing is added and the typed code stays in the field.
    EXPECT_EQ(field(u"cod"_s)->text(), u"99"_s);
    field(u"cod"_s)->clear();

    // The return direction, then another line.
    button(u"volta"_s)->click();
    // volta switches to the return direction, whose stops are kept apart from the outbound ones.
    EXPECT_EQ(w.direction(), QChar(u'V'));
    doubleClickRow(w.stopGrid(), 2);
    EXPECT_EQ(stops(u'V'), QStringList{u"13"_s});
    EXPECT_EQ(seqs(u'I').size(), 3);
    clickRow(w.lineGrid(), 1);
    EXPECT_TRUE(seqs(u'I').isEmpty());
    EXPECT_TRUE(seqs(u'V').isEmpty());
    clickRow(w.lineGrid(), 0);
    EXPECT_EQ(seqs(u'I'), (QStringList{u"1"_s, u"3"_s, u"4"_s}));

    // Lines are ordered by a click on a title.
    w.sortLines(2);
    EXPECT_EQ(column(w.lineGrid()->model(), 2), (QStringList{u"Bairro"_s, u"Centro"_s}));
    EXPECT_EQ(stops(u'V'), QStringList{u"13"_s}) << "line 5 stays current";
}

// The description column takes the room the others leave, also when the
// rows come after the screen is shown (a line clicked, a stop added, a title
// clicked), not only when it opens.
TEST_P(LineScreensOnly, DescriptionsFillTheGrids)
{
    database().exec(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (1, 'Abrigo')"_s);
    database().exec(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (11, 1, 'Praça', 1)"_s);
    addLine(5, u"005"_s, u"Centro"_s, {});
    addLine(6, u"006"_s, u"Bairro"_s, {});
    const auto filled = [](QTableView* g) {
        QApplication::processEvents();
        const QHeaderView* h = g->horizontalHeader();
        // A grid counts as filled when its header spans the viewport's width, allowing one pixel
        // for rounding.
        return h->length() >= g->viewport()->width() - 1;
    };

    Tc_linha_pontos& w = open<Tc_linha_pontos>();
    for (QChar dir : {u'I', u'V'})
        EXPECT_TRUE(filled(w.itineraryGrid(dir))) << "empty at opening";
    doubleClickRow(w.stopGrid(), 0);
    ASSERT_EQ(w.itineraryGrid(u'I')->model()->rowCount(), 1);
    EXPECT_TRUE(filled(w.itineraryGrid(u'I'))) << "after a stop is added";
    clickRow(w.lineGrid(), 1);
    clickRow(w.lineGrid(), 0);
    EXPECT_TRUE(filled(w.itineraryGrid(u'I'))) << "after another line";
    w.sortStops(1);
    EXPECT_TRUE(filled(w.stopGrid())) << "after a title click";
    w.sortLines(2);
    EXPECT_TRUE(filled(w.lineGrid())) << "after a title click";

    m_session.pickerTarget = u'1';
    Tcon_linha2 consult(database(), m_session);
    show(&consult);
    // The line consult is checked the same way, when it opens and after its list is sorted again.
    EXPECT_TRUE(filled(consult.consulta()));
    consult.sortBy(2);
    EXPECT_TRUE(filled(consult.consulta())) << "the consult after a title click";
}

// Clearing or leaving the key brings the band grids back to midnight.
TEST_P(LineScreensOnly, BandGridsBackToTheTop)
{
    open<Tc_linhas>();
    QTableWidget* bands = grid(u"Lanca1"_s);
    // At 200 pixels tall the 24 rows overflow, so scrolling to the bottom gives a non-zero value
    // to check the reset against.
    bands->resize(bands->width(), 200);
    bands->setCurrentCell(22, 4);
    bands->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(bands->verticalScrollBar()->value(), 0);
    button(u"Limpar"_s)->click();
    EXPECT_EQ(bands->verticalScrollBar()->value(), 0);
    // Limpar scrolls back to 0 and makes row 0 current.
    EXPECT_EQ(bands->currentRow(), 0);

    bands->setCurrentCell(22, 4);
    bands->scrollToBottom();
    // Leaving a key, here 77, resets the grids the same way Limpar does.
    typeInto(u"cod1"_s, u"77"_s);
    pressEnter();
    EXPECT_EQ(bands->verticalScrollBar()->value(), 0);
    EXPECT_EQ(bands->currentRow(), 0);
}

// Both screens open from their commands, the line register with picker code "1".
class LineCommands : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        // An INI file in the layout the main window reads, pointing at this test's database with
        // company 1. Porta stays empty when the port is 0, as for SQLite.
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        const auto& s = settings();
        out << "[DataBase]\nProtocolo=" << s.protocol << "\nHost=" << s.host << "\nPorta="
            << (s.port ? QString::number(s.port) : QString()) << "\nBanco_de_Dados=" << s.database
            << "\nUsuario=" << s.user << "\nSenha=" << s.password << "\n[Empresa]\nId=1\n";
    }

    QTemporaryDir m_dir;
    QString m_ini;
    session::Session m_session;
};

TEST_P(LineCommands, OpenFromTheMenu)
{
    // The window starts from that INI file, and the administrator created by the fixture logs in
    // before any command runs.
    TMenuPrinc w(m_session, m_ini);
    ASSERT_NO_FATAL_FAILURE(testing_support::logInAsAdmin(w));

    // Each command should open its screen as a modal dialog and set the picker target to the given
    // code. The target is reset to K before each command, so a missing change shows.
    const struct { const char16_t* command; const char16_t* screen; QChar code; } cases[] = {
        {u"Linhas1", u"Tc_linhas", u'1'},
        {u"AssociaoLinhaxPonto1", u"Tc_linha_pontos", u'0'},
    };
    for (const auto& c : cases) {
        m_session.pickerTarget = u'K';
        QString opened;
        QTimer closer;
        // The timer rejects whatever modal dialog is active and keeps its object name, so
        // runCommand can return and the test learns which screen opened.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = d->objectName();
                d->reject();
            }
        });
        closer.start(10);
        MessageBoxCloser boxes;
        EXPECT_TRUE(w.runCommand(QString::fromUtf16(c.command)));
        EXPECT_EQ(opened, QString::fromUtf16(c.screen));
        EXPECT_EQ(m_session.pickerTarget, c.code);
        // Neither command should show any message box.
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
}

// LineScreens runs on every dialect; LineScreensOnly and LineCommands run on SQLite only.
ZARCOVIA_DIALECTS(LineScreens);
INSTANTIATE_TEST_SUITE_P(Db, LineScreensOnly, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);
INSTANTIATE_TEST_SUITE_P(Db, LineCommands, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

} // namespace
