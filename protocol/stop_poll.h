#pragma once

#include <cstddef>
#include <functional>

// Asks a stop check now and then while a long piece of work runs: at each Ask, and once for
// every kSteps steps counted by Spend, so that a stop is seen within a fraction of a millisecond
// of work and the check itself costs nothing measurable. A stop unwinds the work by throwing
// Stopped, which its owner catches; everything the work holds is freed on the way.
class StopPoll {
public:
    // What Ask and Spend throw once the check answers true.
    struct Stopped {};

    // Holds the check by reference: it must outlive the poll. An empty check never stops.
    explicit StopPoll(const std::function<bool()>& stopRequested) : stopRequested_(stopRequested) {}

    // Asks the check now, as a phase of the work begins; throws Stopped when it answers true.
    void Ask() {
        spent_ = 0;
        if (stopRequested_ && stopRequested_())
            throw Stopped{};
    }
    // Counts steps of work (a word of a bit row, a vertex of a list, a vertex taken from a heap)
    // and asks the check once they reach kSteps since the last ask.
    void Spend(std::size_t steps) {
        spent_ += steps;
        if (spent_ >= kSteps)
            Ask();
    }

private:
    static constexpr std::size_t kSteps = std::size_t{1} << 16;

    const std::function<bool()>& stopRequested_;
    std::size_t spent_ = 0;
};
