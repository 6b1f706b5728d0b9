#pragma once

#include "platform/ftp/upload.h"

#include <QThread>
#include <atomic>

namespace ftp {

// The upload on a thread of its own, so the transfer screen keeps painting.
// Its signals cross to the screen's thread as queued events.
class TUpload : public QThread {
    Q_OBJECT
public:
    TUpload(Settings settings, QString path, QObject* parent = nullptr);
    ~TUpload() override;

    // Ends the transfer at its next step; wait() afterwards.
    void abort() { m_abort = true; }
    const Result& result() const { return m_result; }   // after finished()

signals:
    void transferBegun(qint64 expectedBytes);
    void bytesTransferred(qint64 bytes);
    void transferEnded();
    void statusChanged(const QString& line);
    void failed(const QString& message);

protected:
    void run() override;

private:
    Settings m_settings;
    QString m_path;
    std::atomic_bool m_abort{false};
    Result m_result;
};

} // namespace ftp
