#include "ui/jobs/export_screen.h"

#include "platform/core/job_thread.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/message_titles.h"
#include "ui/widgets/masked_field.h"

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
    if (!field->hasAcceptableInput())
        return std::nullopt;
    return session.displayPattern().parseDate(field->text());
}
