// The password-change screen driven from the keyboard against a real user
// table, the Enter-as-Tab behaviour of entry fields, and the splash picture.
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/login.h"
#include "session/session.h"
#include "support/message_boxes.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/main/splash_picture.h"
#include "ui/main/tc_about.h"
#include "ui/main/tt_troca_senha.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Sends a press and then a release through sendEvent, which delivers them synchronously. Their
// effects are therefore visible when this returns.
void sendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Keys go where a person's would: to the widget that has the focus.
QWidget* focused()
{
    return QApplication::focusWidget();
}

void typeText(const QString& text)
{
    // Each character goes to whatever has the focus at that moment, so a focus change in the
    // middle of the text redirects the remaining keys.
    for (const QChar c : text) {
        QWidget* target = focused();
        // A failed ASSERT returns only from this helper, and the calling test goes on.
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        // The key code is the upper-case code point, which matches Qt's letter key values. The
        // event text carries the character as typed, so "admin" arrives in lower case.
        sendKey(target, c.toUpper().unicode(), QString(c));
    }
}

void pressEnter()
{
    QWidget* target = focused();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    sendKey(target, Qt::Key_Return);
}

// processEvents handles the pending show and activation events, so focus changes work before any
// key is sent.
void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Fixture adding user BLOQ with U_LIB "N". Together with ADMIN from the initialized database, this
// gives a not-released user to look up.
class TrocaSenha : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto q = database().prepare(u"INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU) "
                                    u"VALUES (:c, :n, :s, :l, :a, :g)"_s);
        q.bind(u":c"_s, u"BLOQ"_s).bind(u":n"_s, u"Bloqueado"_s).bind(u":s"_s, u"0000000XYZ"_s)
            .bind(u":l"_s, u"N"_s).bind(u":a"_s, QString(60, u'1')).bind(u":g"_s, u"A"_s).exec();
    }

    // The screen was built on database(), so it is destroyed before the base teardown ends the
    // database.
    void TearDown() override
    {
        m_screen.reset();
        DatabaseTest::TearDown();
    }

    TT_troca_senha& openScreen()
    {
        // Assigning m_screen destroys any earlier screen, so each call starts from a new dialog.
        m_screen = std::make_unique<TT_troca_senha>(database(), m_session);
        activate(m_screen.get());
        return *m_screen;
    }

    QLineEdit* field(const QString& name) { return m_screen->findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) { return m_screen->findChild<QPushButton*>(name); }

    // Types into "Usuário:" as a person would and leaves it with Enter.
    void enterUser(const QString& typed)
    {
        // The offscreen platform has no window manager to give the screen
        // back its activation when a message box closes.
        QApplication::setActiveWindow(m_screen.get());
        // Focus and clear come first so that text left by an earlier case is not prefixed to the
        // new input.
        field(u"usu"_s)->setFocus();
        field(u"usu"_s)->clear();
        typeText(typed);
        pressEnter();
    }

    // Checks that Enter from the previous field already moved the focus here, so the sequence also
    // tests the navigation order.
    void typeAndEnter(const QString& name, const QString& typed)
    {
        ASSERT_EQ(focused(), field(name));
        typeText(typed);
        pressEnter();
    }

    QString passwordInTable(const QString& code)
    {
        auto q = database().prepare(u"SELECT U_SEN FROM USUARIOS WHERE U_COD = :cod"_s);
        q.bind(u":cod"_s, code).exec();
        // Returns an empty string when no row has that code.
        return q.next() ? q.raw(u"U_SEN"_s) : QString();
    }

    session::Session m_session;
    std::unique_ptr<TT_troca_senha> m_screen;
};

// All cases run in order on one screen. A valid user gets an upper-cased code padded to ten
// characters ("admin" becomes "ADMIN     "), while "  " is kept as typed and finds nobody.
TEST_P(TrocaSenha, LeavingTheUserFieldLooksTheUserUp)
{
    // One screen for all rows, in order: each lookup must also undo what the
    // previous one left (name, stored password, "&Trocar").
    const struct {
        QString typed, usu, name;
        QStringList boxes;
        bool trocar;
        QString stored;
    } cases[] = {
        {u"admin"_s, u"ADMIN     "_s, u"Administrador"_s, {}, true, u"0000000ABC"_s},
        {u"bloq"_s, u"BLOQ      "_s, {}, {session::loginText::UserNotReleased}, false, {}},
        {u"admin"_s, u"ADMIN     "_s, u"Administrador"_s, {}, true, u"0000000ABC"_s},
        {u"ninguem"_s, u"NINGUEM   "_s, {}, {}, false, {}},
        {u"admin"_s, u"ADMIN     "_s, u"Administrador"_s, {}, true, u"0000000ABC"_s},
        {u"  "_s, u"  "_s, {}, {}, false, {}},
    };
    openScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        MessageBoxCloser boxes;
        enterUser(c.typed);
        // Only the not-released user produces a message box. An unknown code is silent.
        EXPECT_EQ(boxes.texts, c.boxes);
        EXPECT_EQ(field(u"usu"_s)->text(), c.usu);
        EXPECT_EQ(field(u"des_usu"_s)->text(), c.name);
        EXPECT_EQ(button(u"Trocar"_s)->isEnabled(), c.trocar);
        EXPECT_EQ(m_session.storedPassword, c.stored);
        // Enter went on to the current password, whatever the lookup found.
        EXPECT_EQ(m_screen->focusWidget(), field(u"sen"_s));
    }
}

// Passwords are compared and stored in a ten-character normalized form: "new" becomes
// "0000000NEW". In the third case " 0abc" normalizes to the stored "0000000ABC", and "0new"
// matches "new".
TEST_P(TrocaSenha, TrocarChecksCurrentAndConfirmationThenWrites)
{
    const struct {
        const char* what;
        QString current, fresh, confirm;
        QString message;
        QString sen, sen1, sen2;   // what the fields hold afterwards
        QString focus;
        QString inTable;
        bool closed;
    } cases[] = {
        {"wrong current password", u"xyz"_s, u"new"_s, u"new"_s, session::loginText::WrongCurrentPassword, {},
         u"0000000NEW"_s, u"0000000NEW"_s, u"sen"_s, u"0000000ABC"_s, false},
        {"confirmation differs", u"abc"_s, u"new"_s, u"nex"_s, session::loginText::ConfirmationMismatch,
         u"0000000ABC"_s, {}, {}, u"sen1"_s, u"0000000ABC"_s, false},
        // Leading blanks and zeros vanish in the normalized form.
        {"changed", u" 0abc"_s, u"new"_s, u"0new"_s, session::loginText::PasswordChanged, u"0000000ABC"_s,
         u"0000000NEW"_s, u"0000000NEW"_s, {}, u"0000000NEW"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new screen, since the successful case closes its dialog.
        openScreen();
        MessageBoxCloser boxes;
        enterUser(u"admin"_s);
        typeAndEnter(u"sen"_s, c.current);
        typeAndEnter(u"sen1"_s, c.fresh);
        typeAndEnter(u"sen2"_s, c.confirm);
        // The last Enter lands on "&Trocar", where Enter presses the button.
        ASSERT_EQ(focused(), button(u"Trocar"_s));
        pressEnter();

        EXPECT_EQ(boxes.texts, QStringList{c.message});
        // A wrong current password clears only "sen" and returns the focus there. A mismatched
        // confirmation clears "sen1" and "sen2" and sends the focus to "sen1".
        EXPECT_EQ(field(u"sen"_s)->text(), c.sen);
        EXPECT_EQ(field(u"sen1"_s)->text(), c.sen1);
        EXPECT_EQ(field(u"sen2"_s)->text(), c.sen2);
        EXPECT_EQ(passwordInTable(u"ADMIN"_s), c.inTable);
        EXPECT_EQ(m_screen->isVisible(), !c.closed);
        if (c.closed)
            EXPECT_EQ(m_screen->result(), QDialog::Accepted);
        else
            EXPECT_EQ(m_screen->focusWidget(), field(c.focus));
    }
}

// When the write fails, exactly one non-empty message is shown and it is not the success text. The
// dialog stays open and not accepted, no transaction is left open, and the entered passwords
// remain.
TEST_P(TrocaSenha, DatabaseErrorIsShownAndTheScreenStaysOpen)
{
    openScreen();
    MessageBoxCloser boxes;
    enterUser(u"admin"_s);
    typeAndEnter(u"sen"_s, u"abc"_s);
    typeAndEnter(u"sen1"_s, u"new"_s);
    typeAndEnter(u"sen2"_s, u"new"_s);

    // Closing first lets Firebird drop a table the lookup's statement used.
    database().close();
    database().exec(u"DROP TABLE USUARIOS"_s);
    // click() calls the slot directly, bypassing the Enter path, so the write runs right after the
    // table is gone.
    button(u"Trocar"_s)->click();

    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_FALSE(boxes.texts.first().isEmpty());
    EXPECT_NE(boxes.texts.first(), session::loginText::PasswordChanged);
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_NE(m_screen->result(), QDialog::Accepted);
    EXPECT_EQ(database().transactionDepth(), 0);
    // The fields are kept for another try.
    EXPECT_EQ(field(u"sen1"_s)->text(), u"0000000NEW"_s);
    EXPECT_TRUE(button(u"Trocar"_s)->isEnabled());
}

// Limpar clears all five fields and the session's stored password, disables Trocar, returns the
// focus to "usu", and shows nothing.
TEST_P(TrocaSenha, LimparEmptiesEverythingAndStartsOver)
{
    openScreen();
    MessageBoxCloser boxes;
    enterUser(u"admin"_s);
    typeAndEnter(u"sen"_s, u"abc"_s);
    // "new" is typed into "sen1" without Enter, so Limpar must also clear text not yet confirmed.
    typeText(u"new"_s);

    button(u"Limpar"_s)->click();
    for (const QString& name : {u"usu"_s, u"des_usu"_s, u"sen"_s, u"sen1"_s, u"sen2"_s})
        EXPECT_EQ(field(name)->text(), QString()) << name.toStdString();
    EXPECT_EQ(m_session.storedPassword, QString());
    EXPECT_FALSE(button(u"Trocar"_s)->isEnabled());
    EXPECT_EQ(m_screen->focusWidget(), field(u"usu"_s));
    EXPECT_TRUE(boxes.texts.isEmpty());
}

ZARCOVIA_DIALECTS(TrocaSenha);

// A line edit, a masked edit, a spin box, a plain combo and an editable combo are registered
// before the navigation is installed, and one more line edit after it. Enter must walk through
// them in layout order to the button.
TEST(EnterNavigation, EnterMovesThroughEveryKindOfEntryFieldButPressesButtons)
{
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* edit = new QLineEdit(&root);
    auto* masked = new QLineEdit(&root);
    masked->setInputMask(u"99/99/9999"_s);
    auto* spin = new QSpinBox(&root);
    auto* combo = new QComboBox(&root);
    combo->addItems({u"A"_s, u"B"_s});
    auto* editable = new QComboBox(&root);
    editable->setEditable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, masked, spin, combo, editable})
        layout->addWidget(w);
    ui::installEnterNavigation(&root);
    // Added after the filter: must be covered as well.
    auto* late = new QLineEdit(&root);
    layout->addWidget(late);
    auto* button = new QPushButton(u"Ok"_s, &root);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    activate(&root);
    edit->setFocus();
    // The expected order is the creation order, which is also the widgets' focus chain order.
    const QWidget* chain[] = {masked, spin, combo, editable, late, button};
    for (const QWidget* next : chain) {
        pressEnter();
        const QWidget* now = QApplication::focusWidget();
        // An editable combo hands the focus to its own line edit.
        if (now && now->parentWidget() == next && qobject_cast<const QLineEdit*>(now))
            now = next;
        EXPECT_EQ(now, next);
    }
    // This is checked before Enter reaches the button, so no Enter along the chain reached the
    // button's click.
    EXPECT_EQ(clicks, 0);
    // Buttons are left alone: Enter does not move on from one.
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST(SplashPicture, IsDrawnAtTheScreenSizeAndShownByTheAboutScreen)
{
    // The picture must be 648 by 464. Sampling every eighth pixel in both directions gives 81 by
    // 58 = 4698 samples, and more than 200 distinct colours there rules out a flat fill.
    const QImage picture = ui::splashPicture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(648, 464));
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 200);

    Tc_about about;
    EXPECT_EQ(about.windowTitle(), u"Sobre o Sistema"_s);
    EXPECT_TRUE(about.isModal());
    activate(&about);
    const QImage shown = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grabbed dialog must equal the picture pixel for pixel, so the dialog has exactly the
    // picture's size and draws nothing over it.
    EXPECT_EQ(shown, picture);
}

} // namespace
