#pragma once

#include <array>

// Holds the frame rate: remembers the working time of the last five frames (the virtual clock's
// elapsed time less the sleep that was part of it) and sleeps what is left of 1000 / FPS after
// their mean, never more than 500 ms.
class FrameLimiter {
public:
    static constexpr int kMaxSleep = 500;

    // One frame: elapsed is the virtual clock's time for the whole previous frame including its
    // sleep, in milliseconds; fps is at least 1. Returns the milliseconds to sleep now (0 or more).
    int Next(long long elapsed, int fps);
    // The milliseconds slept in the last frame (0 before the first).
    int GetLastSleep() const { return lastSleep_; }

private:
    std::array<int, 5> frameTimes_{};
    int lastSleep_ = 0;
};
