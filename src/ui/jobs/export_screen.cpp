/*
 * Runs an export's work on a core::JobThread that opens its own database from a connection recipe.
 * The job's messages and questions go through ui::JobBoxes, with messages shown as information
 * boxes. When the thread ends, the job is released, any failure is shown, and the caller's
 * callback runs. The file also holds small helpers the export screens share: reading a masked
 * date, laying out a from/to date row, and telling a person's focus-out apart from one caused by a
 * window or popup.
 */
#include "ui/jobs/export_screen.h"

#include "platform/core/job_thread.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/message_titles.h"
#include "ui/widgets/masked_field.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>

using namespace Qt::StringLiterals;

ExportJob::ExportJob(QDialog* owner)
    : QObject(owner), m_owner(owner),
      m_boxes(new ui::JobBoxes(owner, [owner](const QString& text) {
          QMessageBox::information(owner, ui::kTitle, text);
      }))
{
}

ExportJob::~ExportJob()
{
    // The thread must not be destroyed while it runs, so the destructor asks it to stop and blocks
    // until it has ended.
    if (m_job) {
        m_job->requestStop();
        m_job->wait();
    }
}

bool ExportJob::running() const
{
    return m_job && m_job->isRunning();
}

void ExportJob::start(const db::ConnectionRecipe& recipe, Work work, std::function<void(const QString&)> status, QProgressBar* bar,
                      std::function<void()> done)
{
    // The recipe and work are captured by value, so the worker builds and opens its own Database
    // on its own thread instead of using the caller's connection.
    m_job = std::make_unique<core::JobThread>([recipe, work](core::Feedback& feedback) {
        db::Database own(recipe);
        own.open();
        work(own, feedback);
    });
    if (status)
        connect(m_job.get(), &core::JobThread::statusChanged, this, status);
    if (bar)
        ui::followProgress(m_job.get(), bar);
    m_boxes->follow(m_job.get());
    // This runs on this object's thread after the worker ends. release waits, takes the failure
    // text and resets m_job, so running() is false by the time done() is called.
    connect(m_job.get(), &QThread::finished, this, [this, done] {
        const QString failure = ui::release(m_job);
        if (!failure.isEmpty())
            QMessageBox::critical(m_owner, ui::kTitle, failure);
        done();
    });
    m_job->start();
}

std::optional<QDate> typedDate(const session::Session& session, const QLineEdit* field)
{
    // A field whose mask is not acceptably filled gives no date. Otherwise the result is whatever
    // the session's display pattern parses.
    if (!field->hasAcceptableInput())
        return std::nullopt;
    return session.displayPattern().parseDate(field->text());
}

DateRow dateRow(QWidget* owner, const QString& first, const QString& second)
{
    DateRow d;
    d.row = new QHBoxLayout;
    d.from = ui::dateField(owner, first);
    d.to = ui::dateField(owner, second);
    d.toLabel = new QLabel(u"Data Final:"_s, owner);
    d.row->addWidget(new QLabel(u"Data Inicial:"_s, owner));
    d.row->addWidget(d.from);
    d.row->addWidget(d.toLabel);
    d.row->addWidget(d.to);
    d.row->addStretch(1);
    return d;
}

bool leftByPerson(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    // Window activation changes and popups such as a message box also take focus away. Those cases
    // are not counted as leaving the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
