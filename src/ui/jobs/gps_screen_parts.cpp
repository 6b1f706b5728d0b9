/*
 * Holds the parts both GPS import screens share. WindowControls reads and edits the run window:
 * either a same-day choice, or a start time in hor3 whose derived end is shown in hor4. RunPanel
 * is the centred progress frame; its single button reads "Parar" during a run and "Fim" after it.
 * ImportScreen keeps the Idle/Running/Finished state. Closing or rejecting first stops the worker
 * and waits for it. The subclass supplies dat1Exit, limparClick, setInputsEnabled, runEnded and
 * closing. deleteDay asks, deletes the day's rows and reports the result.
 */
#include "ui/jobs/gps_screen_parts.h"

#include "garage_import/import_run.h"
#include "gps_import/m2m_import.h"
#include "gps_import/messages.h"
#include "session/session.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMessageBox>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ui::gps_parts {

void WindowControls::build(QWidget* parent, QGridLayout* grid, int row)
{
    tipo1 = new QRadioButton(u"Inicia e Encerra-se no MESMO DIA.      De:  00:00:00     às     23:59:59"_s, parent);
    tipo1->setObjectName(u"tipo1"_s);
    tipo1->setChecked(true);
    tipo2 = new QRadioButton(u"Inicia as"_s, parent);
    tipo2->setObjectName(u"tipo2"_s);
    hor3 = ui::maskedField(parent, u"hor3"_s, u"99:99:99"_s, u"00:00:000"_s);
    hor4 = ui::maskedField(parent, u"hor4"_s, u"99:99:99"_s, u"00:00:000"_s);
    // The defaults are start 04:00:00 and end 03:59:59. hor3 becomes editable only when tipo2 is
    // chosen. hor4 takes no focus and is only written by code.
    hor3->setText(u"04:00:00"_s);
    hor4->setText(u"03:59:59"_s);
    hor3->setEnabled(false);
    hor4->setReadOnly(true);
    hor4->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(tipo1, row, 0, 1, 5);
    grid->addWidget(tipo2, row + 1, 0);
    grid->addWidget(hor3, row + 1, 1);
    grid->addWidget(new QLabel(u"às"_s, parent), row + 1, 2);
    grid->addWidget(hor4, row + 1, 3);
    // Only tipo1's toggled signal is connected. The two buttons share a parent and are exclusive,
    // so tipo1 also toggles whenever tipo2 is picked.
    QObject::connect(tipo1, &QRadioButton::toggled, parent, [this] { tipoClick(); });
}

void WindowControls::tipoClick()
{
    hor3->setEnabled(tipo2->isChecked());
}

void WindowControls::hor3Exit()
{
    const std::optional<db::ClockTime> start = garage::normalisedWindowStart(hor3->text());
    // A time that does not parse, or one at or past 86400 seconds, is cleared, and focus returns
    // to hor3 so it can be retyped.
    if (!start || start->totalSeconds() >= 86400) {
        hor3->clear();
        hor3->setFocus();
        return;
    }
    // The normalised text replaces what was typed, and hor4 gets the end that garage::windowEnd
    // derives from it.
    hor3->setText(start->text());
    hor4->setText(garage::windowEnd(*start).text());
}

gps::RunWindow WindowControls::window(const QDate& date) const
{
    // sameDay follows tipo1; startSeconds stays 0 for a same-day window.
    gps::RunWindow w{date, tipo1->isChecked(), 0};
    if (!w.sameDay) {
        const auto start = garage::normalisedWindowStart(hor3->text());
        // If hor3 does not parse, the start falls back to 4 * 3600 = 14400 seconds, which matches
        // the 04:00:00 default.
        w.startSeconds = start ? start->totalSeconds() : 4 * 3600;
    }
    return w;
}

void WindowControls::applyConfig(const session::Session& session)
{
    // The current choice seeds the window. When applyClosingConfig returns false, nothing on
    // screen changes.
    gps::RunWindow w = window(QDate::currentDate());
    if (!gps::applyClosingConfig(w, session.configValue(u"Caixa"_s, u"Fechamento"_s),
                                 session.configValue(u"Caixa"_s, u"Hora_Inicial_Fechamento_2"_s)))
        return;
    (w.sameDay ? tipo1 : tipo2)->setChecked(true);
    if (!w.sameDay) {
        // The start goes through hor3Exit, so it is normalised (or cleared) and hor4 is refreshed
        // as if it had been typed.
        hor3->setText(db::ClockTime::fromSeconds(w.startSeconds).text());
        hor3Exit();
    }
}

void RunPanel::build(QWidget* parent)
{
    frame = new QFrame(parent);
    frame->setObjectName(u"painel"_s);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(frame);
    caption = new QLabel(frame);
    caption->setObjectName(u"legenda"_s);
    counter1 = new QLabel(frame);
    counter2 = new QLabel(frame);
    parar = new QPushButton(u"Parar"_s, frame);
    parar->setObjectName(u"Parar"_s);
    parar->setAutoDefault(false);
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(counter1),
                       static_cast<QWidget*>(counter2), static_cast<QWidget*>(parar)})
        v->addWidget(w);
    frame->hide();
}

void RunPanel::showRunning()
{
    caption->setText(gps::msg::processing.toString());
    parar->setText(u"Parar"_s);
    parar->setEnabled(true);
    counter1->hide();
    counter2->hide();
    // The frame is sized before centring, so its position uses the size it has with the counters
    // hidden.
    frame->adjustSize();
    QWidget* owner = frame->parentWidget();
    // Centred in the parent's current size: a 600x400 owner with a 200x100 frame puts the frame at
    // (200, 150).
    frame->move((owner->width() - frame->width()) / 2, (owner->height() - frame->height()) / 2);
    frame->show();
    frame->raise();
}

void RunPanel::showFinished(const QString& first, const QString& second)
{
    caption->setText(gps::msg::success.toString());
    counter1->setText(first);
    counter2->setText(second);
    counter1->show();
    counter2->show();
    // The frame is resized for the now-visible counters but not moved again, so it grows from the
    // position chosen in showRunning.
    frame->adjustSize();
    parar->setText(u"Fim"_s);
    parar->setEnabled(true);
}

void RunPanel::hide()
{
    frame->hide();
    // The button is reset so a hidden panel never still reads "Fim".
    parar->setText(u"Parar"_s);
}

bool deleteDay(QWidget* owner, db::Database& database, const session::Session& session, const QDate& date,
               const QString& dateTyped, bool revenueFirst)
{
    // Any answer but Yes, including closing the box, returns without touching the database.
    if (QMessageBox::question(owner, ui::kQuestionTitle, gps::msg::deleteQuestion.toString(),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    try {
        // Only db::Error is caught. When it is, the error text is shown, no success message
        // follows, and the result is false.
        gps::deleteGpsDay(database, session.companyCode, date, revenueFirst);
    } catch (const db::Error& e) {
        QMessageBox::critical(owner, ui::kTitle, e.text());
        return false;
    }
    QMessageBox::information(owner, ui::kTitle,
                             gps::msg::deletedPrefix.toString() + dateTyped + gps::msg::deletedSuffix.toString());
    return true;
}

ImportScreen::ImportScreen(db::Database& database, session::Session& session, bool revenueFirst, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session), m_revenueFirst(revenueFirst)
{
}

ImportScreen::~ImportScreen() = default;

std::optional<QDate> ImportScreen::date() const
{
    // A date field whose mask is not acceptably filled gives no date.
    if (!m_dat1->hasAcceptableInput())
        return std::nullopt;
    return m_session.displayPattern().parseDate(m_dat1->text());
}

void ImportScreen::tipoClick()
{
    m_window.tipoClick();
}

void ImportScreen::hor3Exit()
{
    m_window.hor3Exit();
}

void ImportScreen::pararClick()
{
    if (m_state == State::Running) {
        // The screen waits for the worker: its connections are its own to close.
        m_panel.parar->setEnabled(false);
        if (m_job)
            m_job->requestStop();
    } else if (m_state == State::Finished) {
        endRun();
    }
}

void ImportScreen::endRun()
{
    // Returns to Idle, hides the panel and re-enables the inputs. dat1Exit then lets the subclass
    // re-read the date field.
    m_state = State::Idle;
    m_panel.hide();
    setInputsEnabled(true);
    dat1Exit();
}

void ImportScreen::eliminarClick()
{
    const std::optional<QDate> day = date();
    // Deleting is refused during or after a run, and when the date field holds no valid date.
    if (m_state != State::Idle || !day)
        return;
    if (!deleteDay(this, m_db, m_session, *day, m_dat1->text(), m_revenueFirst))
        return;
    // After a deletion the subclass clears its fields and the dialog closes, which also passes
    // through closeEvent.
    limparClick();
    close();
}

QStringList ImportScreen::panelLines() const
{
    return {m_panel.caption->text(), m_panel.counter1->text(), m_panel.counter2->text()};
}

bool ImportScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A focus-out from hor3 or dat1 runs its exit handler, and so does every key release in dat1.
    // The reason check is the same one leftByPerson makes, so a message box or popup does not
    // trigger it.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_window.hor3)
                hor3Exit();
            else if (watched == m_dat1)
                dat1Exit();
        }
    }
    if (watched == m_dat1 && event->type() == QEvent::KeyRelease)
        dat1Exit();
    // The event is never consumed here; the base class decides, so the watched field still
    // receives it.
    return QDialog::eventFilter(watched, event);
}

void ImportScreen::stopAndWait()
{
    if (m_state != State::Running || !m_job)
        return;
    m_job->requestStop();
    m_job->wait();
    // Delivers events already queued for this screen, such as the worker's queued signals, before
    // runEnded. This keeps them from arriving after the run has been wound up.
    QCoreApplication::sendPostedEvents(this);
    runEnded();
}

void ImportScreen::reject()
{
    // Both ways of closing follow the same order: stop and wait for the worker, end a finished
    // run, then call the subclass's closing hook.
    stopAndWait();
    if (m_state == State::Finished)
        endRun();
    closing();
    QDialog::reject();
}

void ImportScreen::closeEvent(QCloseEvent* event)
{
    stopAndWait();
    if (m_state == State::Finished)
        endRun();
    closing();
    QDialog::closeEvent(event);
}

} // namespace ui::gps_parts
