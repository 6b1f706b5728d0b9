/*
 * Sends command-line feedback to two places: messages go to stdout, while status, error and log
 * lines go to stderr. Each of these first erases a progress bar that is drawn on stderr only when
 * stderr is a terminal. Questions are always answered yes.
 */
#include "cli/cli_feedback.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

CliFeedback::CliFeedback(bool verbose) : m_verbose(verbose), m_tty(isatty(fileno(stderr))) {}

void CliFeedback::clearProgressBar()
{
    // Being static, this checks the terminal on every call and erases the line whether or not a
    // bar is showing.
    if (isatty(fileno(stderr))) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void CliFeedback::clearBar()
{
    if (m_barShown) {
        std::fputs("\r\033[K", stderr);
        m_barShown = false;
    }
}

void CliFeedback::status(const QString& text)
{
    if (m_verbose && !text.isEmpty()) {
        clearBar();
        err(text);
    }
}

void CliFeedback::errorLine(const QString& text)
{
    clearBar();
    err(text);
}

void CliFeedback::log(const QString& line)
{
    clearBar();
    err(line);
}

void CliFeedback::progress(int value, int maximum)
{
    if (!m_tty || maximum <= 0)
        return;
    const int width = 40;
    // For example, value 15 of maximum 60 fills 10 of the 40 cells and shows 25%. The qint64 keeps
    // value × width and value × 100 from overflowing an int.
    const int filled = int(qint64(value) * width / maximum);
    const QString bar = QStringLiteral("\r[%1%2] %3%")
                            .arg(QString(filled, u'#'), QString(width - filled, u'.'))
                            .arg(qint64(value) * 100 / maximum);
    std::fputs(bar.toUtf8().constData(), stderr);
    std::fflush(stderr);
    m_barShown = true;
}

void CliFeedback::message(const QString& text)
{
    clearBar();
    out(text);
}

bool CliFeedback::confirm(const QString&)
{
    return true;
}

} // namespace cli
