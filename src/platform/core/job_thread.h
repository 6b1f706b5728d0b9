#pragma once

#include "platform/core/feedback.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace core {

// A long job on a thread of its own, so the window that started it keeps
// painting and answering. The job gets a Feedback whose every report reaches
// the owner's thread as a queued signal; it must not touch anything of the
// owner's thread, its database connection included (a job opens its own).
//
// message() does not hold the job: a job may be inside a transaction, and
// no lock may wait on a person reading a box (the owner shows the messages
// one after another). confirm() holds it until the owner calls answer();
// once a stop is asked it no longer waits and takes "no", so a stop never
// hangs on a box nobody will close.
class JobThread : public QThread {
    Q_OBJECT
public:
    using Work = std::function<void(Feedback& feedback)>;

    explicit JobThread(Work work, QObject* parent = nullptr);
    // Asks the job to stop and waits for it: it never outlives its owner.
    ~JobThread() override;

    // "Parar": the job sees it through stopRequested() at its next check.
    void requestStop();
    bool stopWasRequested() const { return m_stop.load(); }

    // The owner's reply to the question the job waits on.
    void answer(bool yes = true);

    // What ended the job by an exception (its text), empty when it returned.
    // Valid once finished() has been delivered.
    QString failure() const { return m_failure; }

signals:
    void statusChanged(const QString& text);
    void errorLineChanged(const QString& text);
    void logged(const QString& line);
    void progressed(int value, int maximum);
    void messageRequested(const QString& text);   // a message box
    void questionAsked(const QString& question);  // ask it, then answer(yes)

protected:
    void run() override;

private:
    class Relay;
    bool ask(const std::function<void()>& request);

    Work m_work;
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
    QWaitCondition m_answered;
    bool m_waiting = false;
    bool m_answer = false;
    QString m_failure;
};

} // namespace core
