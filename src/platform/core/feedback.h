#pragma once

#include <QString>

namespace core {

// How a long job talks to the person running it. The screen, the CLI and the
// tests each implement it; the job itself never touches a widget.
class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void status(const QString& text) = 0;      // status line / panel caption
    virtual void errorLine(const QString& text) = 0;   // the screen's error line
    virtual void log(const QString& line) = 0;         // the run's log
    virtual void progress(int value, int maximum) = 0;
    virtual void message(const QString& text) = 0;     // a message box
    virtual bool confirm(const QString& question) = 0; // yes/no
    virtual bool stopRequested() = 0;                  // "Parar"
};

// Says nothing, confirms whatever it is asked, never stops. For jobs run
// where nobody watches (a nested step whose caller reports on its own).
class SilentFeedback : public Feedback {
public:
    explicit SilentFeedback(bool answer = true) : m_answer(answer) {}
    void status(const QString&) override {}
    void errorLine(const QString&) override {}
    void log(const QString&) override {}
    void progress(int, int) override {}
    void message(const QString&) override {}
    bool confirm(const QString&) override { return m_answer; }
    bool stopRequested() override { return false; }

private:
    bool m_answer;
};

} // namespace core
