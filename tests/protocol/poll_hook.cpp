#include "tests/protocol/poll_hook.h"

#include <poll.h>
#include <time.h>
#include <utility>

namespace {

// The step of the thread's BeforeNextPoll that has not run yet, and where to say that it ran.
thread_local std::function<void()>* armedStep = nullptr;
thread_local bool* armedRan = nullptr;

} // namespace

BeforeNextPoll::BeforeNextPoll(std::function<void()> step) : step_(std::move(step)) {
    armedStep = &step_;
    armedRan = &ran_;
}

BeforeNextPoll::~BeforeNextPoll() {
    if (armedStep == &step_)
        armedStep = nullptr;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeoutMs) {
    if (std::function<void()>* step = std::exchange(armedStep, nullptr)) {
        *armedRan = true;
        (*step)();
    }
    timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000};
    return ::ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, nullptr);
}
