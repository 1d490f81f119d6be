// The communication lines of the object table: lit by a connection message, counted down once per
// frame, cleared at a reset.
#include "protocol/object_table.h"

#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <climits>
#include <vector>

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
    const bool wasRunning = IsRunning(index);
    const int code = message.type;
    if (code == 2 || code < 1 || code > 10) {
        plainTimers_[index] = frames;
    } else {
        colouredTimers_[index] = frames;
        colours_[index] = ColorFromCode(code, GetPaletteColor(PaletteColor::Green));
        colourRows_ = std::max(colourRows_, std::max(a, b) + 1);
    }
    // A pair is listed once, for as long as a line of it runs; a restart with no whole frame can
    // end a running one.
    if (IsRunning(index) != wasRunning) {
        const IdPair pair{static_cast<std::uint16_t>(std::max(a, b)),
                          static_cast<std::uint16_t>(std::min(a, b))};
        if (wasRunning)
            std::erase(runningPairs_, pair);
        else
            runningPairs_.push_back(pair);
    }
}

void ObjectTable::DecayConnections() {
    // A pair whose lines have both run out leaves the list. A diagonal entry, and a pair of an id
    // above the highest in use (whose object its owner dropped), stay as they are.
    std::erase_if(runningPairs_, [this](IdPair pair) {
        if (pair.low == pair.high || pair.high > highestId_)
            return false;
        const std::size_t index = PairIndex(pair.high, pair.low);
        if (plainTimers_[index] > 0)
            --plainTimers_[index];
        if (colouredTimers_[index] > 0)
            --colouredTimers_[index];
        return !IsRunning(index);
    });
}

void ObjectTable::ClearConnections() {
    for (const IdPair pair : runningPairs_) {
        const std::size_t index = PairIndex(pair.high, pair.low);
        plainTimers_[index] = 0;
        colouredTimers_[index] = 0;
    }
    runningPairs_.clear();
}

void ObjectTable::ForEachVisibleLitPair(const PairVisitor& visit) const {
    std::vector<IdPair> lit;
    for (const IdPair pair : runningPairs_) {
        if (pair.low != pair.high && objects_[pair.high] && objects_[pair.low] &&
            visibility_[PairIndex(pair.high, pair.low)])
            lit.push_back(pair);
    }
    std::sort(lit.begin(), lit.end());
    for (const IdPair pair : lit)
        visit(pair.high, pair.low);
}
