#include "platform/core/job_thread.h"

#include <exception>

namespace core {

// The job's side: each report becomes a signal of the thread object, which
// lives on the owner's thread, so connected slots run there.
class JobThread::Relay : public Feedback {
public:
    explicit Relay(JobThread& job) : m_job(job) {}
    void status(const QString& text) override { emit m_job.statusChanged(text); }
    void errorLine(const QString& text) override { emit m_job.errorLineChanged(text); }
    void log(const QString& line) override { emit m_job.logged(line); }
    void progress(int value, int maximum) override { emit m_job.progressed(value, maximum); }
    void message(const QString& text) override { emit m_job.messageRequested(text); }
    bool confirm(const QString& question) override
    {
        if (m_job.stopWasRequested())
            return false;
        return m_job.ask([&] { emit m_job.questionAsked(question); });
    }
    bool stopRequested() override { return m_job.stopWasRequested(); }

private:
    JobThread& m_job;
};

JobThread::JobThread(Work work, QObject* parent) : QThread(parent), m_work(std::move(work)) {}

JobThread::~JobThread()
{
    requestStop();
    wait();
}

void JobThread::requestStop()
{
    m_stop.store(true);
    requestInterruption();
    answer(false);
}

void JobThread::answer(bool yes)
{
    QMutexLocker lock(&m_mutex);
    if (!m_waiting)
        return;
    m_waiting = false;
    m_answer = yes;
    m_answered.wakeAll();
}

bool JobThread::ask(const std::function<void()>& request)
{
    {
        // Waiting before the owner can see the request: an answer given at
        // once is not lost.
        QMutexLocker lock(&m_mutex);
        m_waiting = true;
        m_answer = false;
    }
    request();
    QMutexLocker lock(&m_mutex);
    while (m_waiting && !m_stop.load())
        m_answered.wait(&m_mutex, 100);
    const bool yes = !m_waiting && m_answer;
    m_waiting = false;
    return yes;
}

void JobThread::run()
{
    Relay relay(*this);
    try {
        m_work(relay);
    } catch (const std::exception& e) {
        m_failure = QString::fromUtf8(e.what());
    } catch (...) {
        m_failure = QStringLiteral("Erro inesperado.");
    }
}

} // namespace core
