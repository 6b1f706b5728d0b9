/*
 * Runs ftp::upload on the thread and turns the listener's calls into TUpload's signals. The result
 * waits in m_result, and failed is emitted only for a failure that abort() did not cause.
 */
#include "platform/ftp/tupload.h"

namespace ftp {

namespace {
class SignalListener : public Listener {
public:
    explicit SignalListener(TUpload* owner) : m_owner(owner) {}
    void begin(qint64 n) override
    {
        m_expected = n;
        emit m_owner->transferBegun(n);
    }
    // Sizes 500, 1000 and 1100 emit for 500 and 1100 only; the final size always emits.
    void transferred(qint64 n) override
    {
        // One event per kilobyte (and the last) is all the screen can show.
        if (m_last < 0 || n / 1024 != m_last / 1024 || n == m_expected) {
            m_last = n;
            emit m_owner->bytesTransferred(n);
        }
    }
    void ended() override { emit m_owner->transferEnded(); }
    void status(const QString& line) override { emit m_owner->statusChanged(line); }

private:
    TUpload* m_owner;
    qint64 m_expected = -1;
    qint64 m_last = -1;
};
} // namespace

TUpload::TUpload(Settings settings, QString path, QObject* parent)
    : QThread(parent), m_settings(std::move(settings)), m_path(std::move(path))
{
}

TUpload::~TUpload()
{
    // Stops a running transfer and waits, so run() never outlives the members it uses.
    abort();
    wait();
}

void TUpload::run()
{
    SignalListener listener(this);
    m_result = upload(m_settings, m_path, listener, m_abort);
    if (!m_result.sent() && !m_abort)
        emit failed(m_result.message);
}

} // namespace ftp
