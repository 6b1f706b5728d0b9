/*
 * Builds and runs a modal, borderless password-change dialog with four fields: user code, current
 * password, and the new password typed twice. Leaving the code field looks the user up through the
 * session layer, fills the read-only name beside it, and enables Trocar only when the user is
 * found. Leaving a password field rewrites it in normalized form. Both leave-field actions run
 * from one event filter on FocusOut, which also drags the window by its title, and done()
 * suppresses them while the dialog closes.
 */
#include "ui/main/tt_troca_senha.h"

#include "platform/db/database.h"
#include "session/login.h"
#include "session/session.h"
#include "ui/widgets/enter_navigation.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Zarcovia");

// Codes and passwords are upper case whatever is typed, as TORVELO keeps them.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Accepts every input after turning it to upper case, so the field never rejects a key.
    State validate(QString& input, int& pos) const override
    {
        const qsizetype before = input.size();
        input = input.toUpper();
        // Upper-casing can change the length, so the caret moves by the difference and stays
        // within the text; e.g. "aß" with the caret at 2 becomes "ASS" and the caret goes to 3.
        pos = int(qBound<qsizetype>(0, pos + input.size() - before, input.size()));
        return Acceptable;
    }
};

QLineEdit* upperCaseField(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(10);
    e->setValidator(new UpperCase(e));
    // Wide enough for ten of the widest characters.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(10, u'W')) + 14);
    return e;
}

QLineEdit* passwordField(const QString& name, QWidget* parent)
{
    QLineEdit* e = upperCaseField(name, parent);
    // Shown as "*", the mark the users know, not the style's bullet.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Right-aligned so the captions line up against their fields in the grid's first column.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TT_troca_senha::TT_troca_senha(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_db(database), m_session(session)
{
    setObjectName(QStringLiteral("TT_troca_senha"));
    setModal(true);

    // Without a window border the screen draws its own edge (paintEvent);
    // a style sheet on a parent would also override the fields' "*".
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // SetFixedSize sizes the dialog to its contents and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_title = new QLabel(QStringLiteral("TROCA  DE  SENHA"), this);
    m_title->setObjectName(QStringLiteral("titulo"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral(
        "QLabel#titulo { color: white; font-weight: bold; padding: 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #123a63, stop:1 #2f76b3); }"));
    QFont tf = m_title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    m_title->setFont(tf);
    // The title is where a borderless window is taken to move it.
    m_title->setCursor(Qt::SizeAllCursor);
    m_title->installEventFilter(this);
    layout->addWidget(m_title);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(24, 20, 24, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    m_usu = upperCaseField(QStringLiteral("usu"), body);
    m_desUsu = new QLineEdit(body);
    m_desUsu->setObjectName(QStringLiteral("des_usu"));
    m_desUsu->setReadOnly(true);
    // The name is only shown: it cannot be edited or tabbed into, so focus moves from the code
    // straight to the current password.
    m_desUsu->setFocusPolicy(Qt::NoFocus);
    m_desUsu->setMinimumWidth(200);
    {
        QPalette pal = m_desUsu->palette();
        // Painting its base in the window colour makes the read-only name look like a label rather
        // than an input.
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        m_desUsu->setPalette(pal);
    }
    m_sen = passwordField(QStringLiteral("sen"), body);
    m_sen1 = passwordField(QStringLiteral("sen1"), body);
    m_sen2 = passwordField(QStringLiteral("sen2"), body);

    grid->addWidget(caption(QStringLiteral("Usuário:"), m_usu, body), 0, 0);
    grid->addWidget(m_usu, 0, 1);
    grid->addWidget(m_desUsu, 0, 2);
    grid->setRowMinimumHeight(1, 6);
    grid->addWidget(caption(QStringLiteral("Senha Atual:"), m_sen, body), 2, 0);
    grid->addWidget(m_sen, 2, 1);
    grid->addWidget(caption(QStringLiteral("Nova Senha:"), m_sen1, body), 3, 0);
    grid->addWidget(m_sen1, 3, 1);
    grid->addWidget(caption(QStringLiteral("Confirme a Senha:"), m_sen2, body), 4, 0);
    grid->addWidget(m_sen2, 4, 1);
    // Column 2 takes all spare width, so the name field stretches while the code and password
    // fields keep their fixed widths.
    grid->setColumnStretch(2, 1);
    layout->addWidget(body);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 10, 24, 14);
    buttons->addStretch(1);
    m_trocar = new QPushButton(QStringLiteral("&Trocar"), this);
    m_trocar->setObjectName(QStringLiteral("Trocar"));
    // Stays disabled until usuExit finds the user, so no change can be attempted for an unknown or
    // blocked code.
    m_trocar->setEnabled(false);
    m_limpar = new QPushButton(QStringLiteral("&Limpar"), this);
    m_limpar->setObjectName(QStringLiteral("Limpar"));
    m_fim = new QPushButton(QStringLiteral("&Sair"), this);
    m_fim->setObjectName(QStringLiteral("Fim"));
    for (QPushButton* b : {m_trocar, m_limpar, m_fim}) {
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    setTabOrder(m_usu, m_sen);
    setTabOrder(m_sen, m_sen1);
    setTabOrder(m_sen1, m_sen2);
    setTabOrder(m_sen2, m_trocar);
    setTabOrder(m_trocar, m_limpar);
    setTabOrder(m_limpar, m_fim);

    connect(m_fim, &QPushButton::clicked, this, &QDialog::close);
    connect(m_limpar, &QPushButton::clicked, this, &TT_troca_senha::LimparClick);
    connect(m_trocar, &QPushButton::clicked, this, &TT_troca_senha::TrocarClick);
    // Each field's FocusOut reaches eventFilter, which runs usuExit or senExit for it.
    for (QLineEdit* e : {m_usu, m_sen, m_sen1, m_sen2})
        e->installEventFilter(this);
    ui::installEnterNavigation(this);

    m_usu->setFocus();
}

void TT_troca_senha::warn(const QString& text)
{
    QMessageBox::warning(this, Title, text, QMessageBox::Ok);
}

void TT_troca_senha::usuExit()
{
    // Cleared before the lookup so that a failed, blank, blocked or unknown code leaves no earlier
    // user's name or an enabled Trocar behind.
    m_desUsu->clear();
    m_trocar->setEnabled(false);
    session::LookupResult r;
    try {
        r = session::lookUpUserForChange(m_db, m_session, m_usu->text());
    } catch (const db::Error& e) {
        // A database error shows its text and ends here with Trocar still disabled.
        QMessageBox::critical(this, Title, e.text());
        return;
    }
    if (r.kind == session::LookupResult::Blank)
        return;
    m_usu->setText(r.paddedCode);
    switch (r.kind) {
    case session::LookupResult::Blocked:
        warn(r.message);
        break;
    case session::LookupResult::Found:
        m_desUsu->setText(r.name);
        m_desUsu->setCursorPosition(0);
        m_trocar->setEnabled(true);
        break;
    default:
        break;   // an unknown code is silent
    }
}

void TT_troca_senha::senExit(QLineEdit* field)
{
    // Writes the session's normalized form back into the field, so TrocarClick reads the
    // normalized text.
    field->setText(session::normalizedPassword(field->text()));
}

void TT_troca_senha::TrocarClick()
{
    // The session layer checks the current password, compares the two new ones and saves; each
    // result kind below decides which fields to clear and where focus goes.
    const session::PasswordChangeResult r = session::changePassword(
        m_db, m_session, m_usu->text(), m_sen->text(), m_sen1->text(), m_sen2->text());
    switch (r.kind) {
    case session::PasswordChangeResult::WrongCurrent:
        warn(r.message);
        // A wrong current password clears only that field and returns focus to it, keeping the
        // user and the new passwords.
        m_sen->clear();
        m_sen->setFocus();
        break;
    case session::PasswordChangeResult::Mismatch:
        warn(r.message);
        // When the two new passwords differ, both are cleared so both are typed again.
        m_sen1->clear();
        m_sen2->clear();
        m_sen1->setFocus();
        break;
    case session::PasswordChangeResult::DatabaseError:
        // Rolled back already; the person may try again.
        QMessageBox::critical(this, Title, r.message);
        break;
    case session::PasswordChangeResult::Changed:
        // The success message is shown before accepting; accept goes through done(), so focus
        // leaving the last field triggers no lookup.
        warn(r.message);
        accept();
        break;
    }
}

void TT_troca_senha::LimparClick()
{
    // Focus first: leaving a password field (Alt+L keeps the focus there)
    // would write its normalized form back into the emptied field.
    m_usu->setFocus();
    for (QLineEdit* e : {m_usu, m_desUsu, m_sen, m_sen1, m_sen2})
        e->clear();
    // Also drops the password the session stored at the last lookup.
    m_session.storedPassword.clear();
    m_trocar->setEnabled(false);
}

void TT_troca_senha::done(int result)
{
    // Hiding takes the focus away from the field last used; that is no
    // reason to look a user up or rewrite a password.
    m_closing = true;
    // eventFilter reads m_closing; it is true only while QDialog::done runs, which is when hiding
    // the dialog sends the FocusOut.
    QDialog::done(result);
    m_closing = false;
}

void TT_troca_senha::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0x2c, 0x4f, 0x73));
    // The rectangle is one pixel short on the right and bottom so the one-pixel pen lands inside
    // the widget; the layout's 1-pixel margins keep the contents clear of that line.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TT_troca_senha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (!(m->buttons() & Qt::LeftButton))
            return false;
        const QPoint at = m->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonPress)
            m_dragOffset = at - frameGeometry().topLeft();
        else
            move(at - m_dragOffset);
        return true;
    }

    if (event->type() == QEvent::FocusOut && !m_closing) {
        // Switching to another window or opening a menu is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_usu)
                usuExit();
            else if (auto* e = qobject_cast<QLineEdit*>(watched); e == m_sen || e == m_sen1 || e == m_sen2)
                senExit(e);
        }
    }
    // The focus event is not consumed, so the field still handles its own focus loss.
    return QDialog::eventFilter(watched, event);
}
