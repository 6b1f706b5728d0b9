#pragma once

#include <csignal>

namespace cli {

// Ctrl+C plays "Parar" while one of these is alive: the run sees it through
// stopRequested() at its next check; a second Ctrl+C ends the program.
class StopOnInterrupt {
public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    static bool requested();

private:
    struct sigaction m_previous = {};
};

} // namespace cli
