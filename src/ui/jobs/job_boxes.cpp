/*
 * Turns a JobThread's signals into dialogs on the owner's thread. Messages are queued and shown
 * one at a time. Questions get a Yes/No box whose answer goes back to the job. Progress updates
 * drive a bar. release waits for a job, takes its failure text and destroys it.
 */
#include "ui/jobs/job_boxes.h"

#include "platform/core/job_thread.h"
#include "ui/widgets/message_titles.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>

namespace ui {

JobBoxes::JobBoxes(QWidget* owner, Show show) : QObject(owner), m_owner(owner), m_show(std::move(show))
{
    if (!m_show)
        m_show = [this](const QString& text) { QMessageBox::warning(m_owner, kTitle, text); };
}

void JobBoxes::follow(core::JobThread* job)
{
    m_job = job;
    connect(job, &core::JobThread::messageRequested, this, &JobBoxes::message);
    connect(job, &core::JobThread::questionAsked, this, &JobBoxes::question);
}

void JobBoxes::message(const QString& text)
{
    // A modal box runs a nested event loop, so a second message can arrive while one is up. That
    // message is queued and shown by the outer loop once the first box closes, so A then B show in
    // that order.
    m_pending.append(text);
    if (m_showing)
        return;   // the box up now shows it next
    m_showing = true;
    while (!m_pending.isEmpty())
        m_show(m_pending.takeFirst());
    m_showing = false;
}

void JobBoxes::question(const QString& text)
{
    core::JobThread* job = m_job;
    if (!job || job->stopWasRequested())
        return;   // it takes "no" by itself
    // Any answer other than Yes, including closing the box, counts as no.
    const bool yes = QMessageBox::question(m_owner, kTitle, text) == QMessageBox::Yes;
    if (m_job)
        m_job->answer(yes);
}

void followProgress(core::JobThread* job, QProgressBar* bar)
{
    QObject::connect(job, &core::JobThread::progressed, bar, [bar](int value, int maximum) {
        // A maximum below 1 is raised to 1, so a zero total does not turn the bar into a busy
        // indicator.
        bar->setMaximum(std::max(maximum, 1));
        bar->setValue(value);
    });
}

QString release(std::unique_ptr<core::JobThread>& job)
{
    if (!job)
        return {};
    // Waits so the thread has fully ended before it is destroyed. The failure text is read before
    // the reset.
    job->wait();
    const QString failure = job->failure();
    job.reset();
    return failure;
}

} // namespace ui
