/*
 * Provides a steady-clock virtual clock: each Advance records milliseconds since construction and
 * since the previous Advance. Sleep blocks only for positive times.
 */
#include "engine/clock.h"

#include <thread>

namespace engine {

namespace {

Ticks Milliseconds(std::chrono::steady_clock::duration d) {
    return static_cast<Ticks>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

} // namespace

VirtualClock::VirtualClock() : start_(std::chrono::steady_clock::now()), last_(start_) {
}

void VirtualClock::Advance() {
    const auto now = std::chrono::steady_clock::now();
    // The first Advance has no earlier one to measure from, so its elapsed time is 0.
    elapsed_ = advanced_ ? Milliseconds(now - last_) : 0;
    current_ = Milliseconds(now - start_);
    last_ = now;
    advanced_ = true;
}

void Sleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace engine
