#pragma once

#include <cstdint>

// The virtual clock as the recorder sees it: milliseconds, advanced once per frame by the main
// thread. GetTicks is also called from the TCP receiver thread (a recorded frame takes its time
// there), so an implementation must be safe to read from any thread.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::int64_t GetTicks() const = 0;
};
