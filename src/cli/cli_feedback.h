#pragma once

#include "cli/output.h"
#include "platform/core/feedback.h"

namespace cli {

// Feedback on a terminal: messages on stdout, error lines and the log on
// stderr, a progress bar on stderr when it is a terminal. Questions are
// answered yes: on the command line the options already said what to do.
class CliFeedback : public core::Feedback {
public:
    explicit CliFeedback(bool verbose = false);
    void status(const QString& text) override;
    void errorLine(const QString& text) override;
    void log(const QString& line) override;
    void progress(int value, int maximum) override;
    void message(const QString& text) override;
    bool confirm(const QString& question) override;
    bool stopRequested() override { return false; }

    // The bar stays on the terminal's last line until something is written
    // on stderr; a panel going to stdout clears it first.
    static void clearProgressBar();

private:
    bool m_verbose;
    bool m_tty;
    bool m_barShown = false;
    void clearBar();
};

} // namespace cli
