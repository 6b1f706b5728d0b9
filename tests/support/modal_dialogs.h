#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs `act` once on the next modal window that is a `T`, from inside that
// window's own event loop (exec() does not return until `act` closes it).
// `settleMs` lets the window paint first, for screenshots.
template <typename T>
class OnModal {
public:
    explicit OnModal(std::function<void(T&)> act, int settleMs = 0)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act, settleMs] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || m_done)
                return;
            m_done = true;
            if (settleMs > 0) {
                QEventLoop settle;
                QTimer::singleShot(settleMs, &settle, &QEventLoop::quit);
                settle.exec();
            }
            act(*w);
        });
        m_timer.start(10);
    }
    bool ran() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

} // namespace testing_support
