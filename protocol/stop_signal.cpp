/*
 * A mutex-guarded flag with a condition variable, so waiting workers wake as soon as the flag is
 * raised.
 */
#include "protocol/stop_signal.h"

void StopSignal::Raise() {
    {
        std::lock_guard lock(mutex_);
        raised_ = true;
    }
    // Notifying outside the lock lets woken waiters take the mutex at once.
    changed_.notify_all();
}

void StopSignal::Clear() {
    std::lock_guard lock(mutex_);
    raised_ = false;
}

bool StopSignal::IsRaised() const {
    std::lock_guard lock(mutex_);
    return raised_;
}

bool StopSignal::WaitFor(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, pause, [this] { return raised_; });
}
