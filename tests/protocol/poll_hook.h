#pragma once

#include <functional>

// Every poll() of the test program goes through the replacement in poll_hook.cpp, so that a test
// can act at the very moment the code it runs looks at a descriptor: between two of its calls,
// where another thread would come only by chance.

// Runs the step once, on the thread that makes this, just before that thread's next poll()
// while this lives.
class BeforeNextPoll {
public:
    explicit BeforeNextPoll(std::function<void()> step);
    BeforeNextPoll(const BeforeNextPoll&) = delete;
    BeforeNextPoll& operator=(const BeforeNextPoll&) = delete;
    ~BeforeNextPoll();

    bool Ran() const { return ran_; }

private:
    std::function<void()> step_;
    bool ran_ = false;
};
