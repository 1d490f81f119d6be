/*
 * Hands out the prepared frames once each, in list order, by moving them.
 */
#include "tools/simpeer/scenario.h"

namespace simpeer {

std::optional<TimedFrame> FrameListScenario::Next() {
    if (next_ >= frames_.size()) {
        return std::nullopt;
    }
    return std::move(frames_[next_++]);
}

} // namespace simpeer
