#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QProgressBar;
class QWidget;
namespace core { class JobThread; }

namespace ui {

// A worker job's message boxes on its screen. Messages are shown one after
// another: one that comes while a box is up waits its turn instead of
// opening a box over it (the job does not wait for them). Questions are
// asked at once and their answer goes back to the job.
class JobBoxes : public QObject {
public:
    using Show = std::function<void(const QString& text)>;

    // `show` puts up one box; by default a warning with the system's title.
    explicit JobBoxes(QWidget* owner, Show show = {});

    // Takes the messages and questions of a job from now on.
    void follow(core::JobThread* job);

private:
    void message(const QString& text);
    void question(const QString& text);

    QWidget* m_owner;
    Show m_show;
    QPointer<core::JobThread> m_job;
    QStringList m_pending;
    bool m_showing = false;
};

// The job's progress on a bar (a maximum of 0 shows as 1).
void followProgress(core::JobThread* job, QProgressBar* bar);

// Once the job has ended: waits for its thread, lets it go and gives what
// ended it by an exception (empty when it returned).
QString release(std::unique_ptr<core::JobThread>& job);

} // namespace ui
