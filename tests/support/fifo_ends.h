#pragma once

// Tests of what the programs do with FIFOs: opening an end without waiting, reading what there
// is, and failing at the effect limit where a call waits on a FIFO for good.

#include "tests/support/effect_limit.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Opens an end of the FIFO without waiting for the other one, trying again until the other end
// is open or the effect limit is up (a writer's end opens only once a reader holds the other);
// -1 then.
inline int OpenEnd(const std::string& fifo, int flags) {
    const auto limit = std::chrono::steady_clock::now() + kEffectLimit;
    for (;;) {
        const int fd = open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || std::chrono::steady_clock::now() > limit)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Everything the FIFO's reading end, open non-blocking, holds now.
inline std::string ReadAvailable(int fifo) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fifo, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// Ends the test program with a failure should the test's thread still be in its scope at the
// effect limit: a call that waits on a FIFO, for the other end or for room or data, fails the
// test there instead of holding it up until ctest's timeout.
class HangGuard {
public:
    explicit HangGuard(std::string what) : what_(std::move(what)) {
        watch_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!left_.wait_for(lock, kEffectLimit, [this] { return done_; })) {
                std::fprintf(stderr, "Failure: %s still waits after %lld s\n", what_.c_str(),
                             static_cast<long long>(kEffectLimit.count() / 1000));
                std::_Exit(1);
            }
        });
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        watch_.join();
    }

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread watch_;
};
