/*
 * Keeps one process-wide stop flag. SIGINT, SIGTERM or RequestStop set it and StopRequested reads
 * it; it is atomic because the signal handler and the polling loops share it.
 */
#include "tools/simpeer/stop.h"

#include <atomic>
#include <csignal>

namespace simpeer {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) {
    stopRequested.store(true);
}

} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
    return stopRequested.load();
}

void RequestStop() {
    stopRequested.store(true);
}

} // namespace simpeer
