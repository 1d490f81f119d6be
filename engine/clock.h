#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

using Ticks = std::uint32_t; // milliseconds

// The virtual clock: advanced once per frame by the run loop, so that every reader sees the same
// time during a frame.
class VirtualClock {
public:
    static constexpr const char* kInterface = "iVirtualClock";

    VirtualClock();
    // Moves the clock to the present moment.
    void Advance();
    // The time between the last two advances (0 before the second), in milliseconds.
    Ticks GetElapsedTicks() const { return elapsed_; }
    // Milliseconds from the clock's creation to its last advance; constant within a frame. Safe
    // to read from any thread (a recorded message takes its time on the network thread).
    Ticks GetCurrentTicks() const { return current_.load(std::memory_order_relaxed); }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    bool advanced_ = false;
    Ticks elapsed_ = 0;
    std::atomic<Ticks> current_ = 0;
};

// Suspends the calling thread for that many milliseconds (nothing for 0 or less).
void Sleep(int milliseconds);

} // namespace engine
