// The communication lines of the object table: lit by a connection message, counted down once per
// frame, cleared at a reset.
#include "protocol/object_table.h"

#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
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

// A pair sorted into the list by comparison costs about as much as reading this many entries of
// the timers in order.
constexpr std::size_t kEntriesPerSortedPair = 64;

} // namespace

void ObjectTable::ApplyConnection(const ConnectionMessage& message) {
    const int a = message.id1;
    const int b = message.id2;
    if (a >= capacity_ || b >= capacity_ || !objects_[a] || !objects_[b])
        return;
    const int frames = LineFrames(g_world ? g_world->GetFPS() : 0, connectionTimeout_.Get());
    const std::size_t index = PairIndex(a, b);
    const int high = std::max(a, b);
    if (high >= timerRows_) {
        // Reading the list off rows this far would cost more than the lines lit since the decay
        // paid for: it is read off the rows lit so far now, and kept from here on.
        if (relisting_ && !LitPaysForRows(high + 1)) {
            runningPairs_ = SortedListedPairs();
            sortedPairs_ = runningPairs_.size();
            relisting_ = false;
            litSinceDecay_ = 0;
        }
        timerRows_ = high + 1;
    }
    // While the list is to be read off the timers, a line lit only sets its timer and counts
    // towards that reading. Otherwise: a coloured timer stands only in the rows where a colour
    // was written, so a plain line lit elsewhere reads no coloured timer.
    const bool listing = !relisting_;
    const bool wasRunning =
        listing && (plainTimers_[index] > 0 || (high < colourRows_ && colouredTimers_[index] > 0));
    const int code = message.type;
    if (code == 2 || code < 1 || code > 10) {
        plainTimers_[index] = frames;
    } else {
        colouredTimers_[index] = frames;
        colours_[index] = ColorFromCode(code, GetPaletteColor(PaletteColor::Green));
        colourRows_ = std::max(colourRows_, high + 1);
    }
    if (!listing) {
        ++litSinceDecay_;
        return;
    }
    const bool running = frames > 0 || IsRunning(index);
    if (running == wasRunning)
        return;
    // A restart with no whole frame that ends a line leaves it listed for the decay to drop.
    if (!running) {
        MarkStopped(index);
        return;
    }
    if (stoppedPairs_ > 0 && IsStopped(index)) {
        UnmarkStopped(index);
        return;
    }
    ++litSinceDecay_;
    const IdPair pair{static_cast<std::uint16_t>(high), static_cast<std::uint16_t>(std::min(a, b))};
    // Lines lit in the order drawn keep the whole list sorted.
    if (sortedPairs_ == runningPairs_.size() &&
        (runningPairs_.empty() || runningPairs_.back() < pair))
        ++sortedPairs_;
    runningPairs_.push_back(pair);
    relisting_ = LitPaysForRows(timerRows_);
}

bool ObjectTable::LitPaysForRows(int rows) const {
    const auto entries = static_cast<std::size_t>(rows) * static_cast<std::size_t>(rows + 1) / 2;
    return litSinceDecay_ * kEntriesPerSortedPair >= entries;
}

template <class Take> void ObjectTable::ForEachListedEntry(Take&& take) const {
    // Every listed pair lies in the rows below timerRows_, up to their diagonal.
    const auto n = static_cast<std::size_t>(capacity_);
    for (std::size_t high = 0; high < static_cast<std::size_t>(timerRows_); ++high) {
        for (std::size_t low = 0; low <= high; ++low) {
            const std::size_t index = high * n + low;
            if (IsListed(index))
                take(index,
                     IdPair{static_cast<std::uint16_t>(high), static_cast<std::uint16_t>(low)});
        }
    }
}

std::size_t ObjectTable::ListedAtMost() const {
    if (!relisting_)
        return runningPairs_.size();
    const auto rows = static_cast<std::size_t>(timerRows_);
    return std::min(runningPairs_.size() + litSinceDecay_, rows * (rows + 1) / 2);
}

std::vector<ObjectTable::IdPair> ObjectTable::SortedListedPairs() const {
    std::vector<IdPair> pairs;
    pairs.reserve(ListedAtMost());
    if (relisting_) {
        ForEachListedEntry([&](std::size_t, IdPair pair) { pairs.push_back(pair); });
        return pairs;
    }
    const auto sortedEnd = runningPairs_.begin() + static_cast<std::ptrdiff_t>(sortedPairs_);
    std::vector<IdPair> added(sortedEnd, runningPairs_.end());
    std::sort(added.begin(), added.end());
    std::merge(runningPairs_.begin(), sortedEnd, added.begin(), added.end(),
               std::back_inserter(pairs));
    return pairs;
}

std::size_t ObjectTable::GetListedLineCount() const {
    return relisting_ ? SortedListedPairs().size() : runningPairs_.size();
}

void ObjectTable::DecayConnections() {
    // Whether the pair stays listed after its frame. A diagonal entry, and a pair of an id above
    // the highest in use (whose object its owner dropped), keep their timers; a pair whose timers
    // were stopped leaves wherever it stands.
    const auto stays = [this](std::size_t index, IdPair pair) {
        if (pair.low != pair.high && pair.high <= highestId_) {
            if (plainTimers_[index] > 0)
                --plainTimers_[index];
            if (colouredTimers_[index] > 0)
                --colouredTimers_[index];
        }
        if (IsRunning(index))
            return true;
        if (stoppedPairs_ > 0 && IsStopped(index))
            UnmarkStopped(index);
        return false;
    };
    if (relisting_) {
        // Many lines lit since the last decay: the list is read off the timers anew, row by row,
        // and each pair counted down on the way.
        std::vector<IdPair> pairs;
        pairs.reserve(ListedAtMost());
        ForEachListedEntry([&](std::size_t index, IdPair pair) {
            if (stays(index, pair))
                pairs.push_back(pair);
        });
        runningPairs_ = std::move(pairs);
    } else {
        if (sortedPairs_ != runningPairs_.size())
            runningPairs_ = SortedListedPairs();
        std::erase_if(runningPairs_,
                      [&](IdPair pair) { return !stays(PairIndex(pair.high, pair.low), pair); });
    }
    sortedPairs_ = runningPairs_.size();
    relisting_ = false;
    litSinceDecay_ = 0;
}

void ObjectTable::ClearConnections() {
    const auto clear = [this](std::size_t index) {
        plainTimers_[index] = 0;
        colouredTimers_[index] = 0;
        if (stoppedPairs_ > 0 && IsStopped(index))
            UnmarkStopped(index);
    };
    // While the list is to be read off the timers, it does not hold every pair lit.
    if (relisting_) {
        ForEachListedEntry([&](std::size_t index, IdPair) { clear(index); });
    } else {
        for (const IdPair pair : runningPairs_)
            clear(PairIndex(pair.high, pair.low));
    }
    runningPairs_.clear();
    sortedPairs_ = 0;
    relisting_ = false;
    litSinceDecay_ = 0;
    timerRows_ = 0;
}
