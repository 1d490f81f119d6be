#pragma once

#include <exception>
#include <mutex>

// The failure that ended a network thread, kept for the main thread: a network thread never ends
// the program itself, it hands what it cannot handle (an allocation that failed) to the main
// thread, which raises it under the program's handler.
class ThreadFailure {
public:
    // Keeps the failure; the first one kept stays.
    void Keep(std::exception_ptr failure);
    // Throws the kept failure on the calling thread; nothing when none was kept.
    void Raise();

private:
    std::mutex mutex_;
    std::exception_ptr failure_;
};
