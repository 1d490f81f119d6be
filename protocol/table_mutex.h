#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// The object table's lock: a plain mutex that also knows which thread holds it, so that code that
// may run with or without the lock (the application's tear-down after a fatal line inside message
// processing) can take it only when it does not hold it already. Usable with std::lock_guard.
class TableMutex {
public:
    void lock() {
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    bool try_lock() {
        if (!mutex_.try_lock())
            return false;
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    void unlock() {
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }
    // Whether the calling thread holds the lock. Only the holder writes its own id here, and it
    // clears it before it lets go, so the answer is exact for the calling thread.
    bool IsHeldByThisThread() const {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};
