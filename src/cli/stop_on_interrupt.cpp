/*
 * While the object lives, a SIGINT handler only sets a flag and writes a fixed notice with
 * write(). SA_RESETHAND restores the default action after the first signal, so a second Ctrl+C
 * ends the program.
 */
#include "cli/stop_on_interrupt.h"

#include <unistd.h>

namespace cli {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int)
{
    g_stopRequested = 1;
    static const char text[] = "\nParada solicitada: o arquivo em andamento será concluído.\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
}

} // namespace

StopOnInterrupt::StopOnInterrupt()
{
    // Cleared so that a Ctrl+C caught by an earlier instance does not stop this run.
    g_stopRequested = 0;
    struct sigaction action = {};
    action.sa_handler = requestStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previous);
}

StopOnInterrupt::~StopOnInterrupt()
{
    sigaction(SIGINT, &m_previous, nullptr);
}

bool StopOnInterrupt::requested()
{
    return g_stopRequested != 0;
}

} // namespace cli
