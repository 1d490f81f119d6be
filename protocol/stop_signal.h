#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A stop request for a worker thread, and the pause a worker takes between failed attempts,
// which the request cuts short.
class StopSignal {
public:
    void Raise();
    void Clear();
    bool IsRaised() const;
    // Waits for the pause or until the signal is raised, whichever comes first; true when raised.
    bool WaitFor(std::chrono::milliseconds pause);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};
