// The communication lines of the object table: lit by a connection message, counted down once per
// frame, cleared at a reset.
#include "protocol/object_table.h"

#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Frames of a line: a fractional frame is dropped; NaN, negative and overlong products (from the
// configuration) end up in 0 to INT_MAX instead of an undefined conversion.
int LineFrames(double fps, double seconds) {
    const double frames = fps * seconds;
    if (!(frames > 0))
        return 0;
    if (frames >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(frames);
}

} // namespace

void ObjectTable::ApplyConnection(const ConnectionMessage& message) {
    const int a = message.id1;
    const int b = message.id2;
    if (a >= capacity_ || b >= capacity_ || !objects_[a] || !objects_[b])
        return;
    const int frames = LineFrames(g_world ? g_world->GetFPS() : 0, connectionTimeout_.Get());
    const std::size_t index = PairIndex(a, b);
    timerRows_ = std::max(timerRows_, std::max(a, b) + 1);
    const int code = message.type;
    if (code == 2 || code < 1 || code > 10) {
        plainTimers_[index] = frames;
    } else {
        colouredTimers_[index] = frames;
        colours_[index] = ColorFromCode(code, GetPaletteColor(PaletteColor::Green));
        colourRows_ = std::max(colourRows_, std::max(a, b) + 1);
    }
}

void ObjectTable::DecayConnections() {
    for (int i = 0; i <= highestId_; ++i) {
        for (int j = 0; j < i; ++j) {
            const std::size_t index = PairIndex(i, j);
            if (plainTimers_[index] > 0)
                --plainTimers_[index];
            if (colouredTimers_[index] > 0)
                --colouredTimers_[index];
        }
    }
}

void ObjectTable::ClearConnections() {
    const std::size_t entries =
        static_cast<std::size_t>(timerRows_) * static_cast<std::size_t>(capacity_);
    if (entries > 0) {
        std::memset(plainTimers_.get(), 0, entries * sizeof(std::int32_t));
        std::memset(colouredTimers_.get(), 0, entries * sizeof(std::int32_t));
    }
    timerRows_ = 0;
}
