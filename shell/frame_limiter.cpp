/*
 * Paces frames by sleeping what is left of 1000 / fps after the mean working time of the last five
 * frames, capped at kMaxSleep.
 */
#include "shell/frame_limiter.h"

#include <cstddef>

int FrameLimiter::Next(long long elapsed, int fps) {
    for (std::size_t k = 0; k + 1 < frameTimes_.size(); ++k)
        frameTimes_[k] = frameTimes_[k + 1];
    frameTimes_.back() = static_cast<int>(elapsed - lastSleep_);
    double sum = 0.0;
    for (const int t : frameTimes_)
        sum += t;
    const double mean = sum / 5.0;
    const int target = 1000 / fps;
    // At 25 fps the target is 40 ms, so a mean of 30 ms gives a sleep of 10.
    int sleep = static_cast<int>(target - mean);
    if (sleep > kMaxSleep)
        sleep = kMaxSleep;
    if (sleep <= 0)
        sleep = 0;
    lastSleep_ = sleep;
    return sleep;
}
