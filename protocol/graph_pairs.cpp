#include "protocol/graph_pairs.h"

#include <algorithm>

namespace {

constexpr std::size_t kLeastWaiting = 65536;

bool Before(const GraphPair& a, const GraphPair& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool SamePair(const GraphPair& a, const GraphPair& b) {
    return a.high == b.high && a.low == b.low;
}

} // namespace

void GraphPairs::Set(std::uint32_t a, std::uint32_t b, std::uint8_t value) {
    pairs_.push_back({std::max(a, b), std::min(a, b), value});
    // Putting the waiting pairs in order once they are a quarter of those in order keeps the
    // work per Set to a few moves; at least 65,536 wait, so that a graph of a visibility
    // message, which names fewer pairs, is sorted once, when it is first looked at.
    if (pairs_.size() - inOrder_ > std::max(kLeastWaiting, inOrder_ / 4))
        PutInOrder();
}

std::uint8_t GraphPairs::Get(std::uint32_t a, std::uint32_t b) const {
    PutInOrder();
    const GraphPair key{std::max(a, b), std::min(a, b), 0};
    const auto found = std::lower_bound(pairs_.begin(), pairs_.end(), key, Before);
    return found != pairs_.end() && SamePair(*found, key) ? found->value : 0;
}

std::span<const GraphPair> GraphPairs::InOrder() const {
    PutInOrder();
    return pairs_;
}

bool GraphPairs::operator==(const GraphPairs& other) const {
    PutInOrder();
    other.PutInOrder();
    return std::equal(pairs_.begin(), pairs_.end(), other.pairs_.begin(), other.pairs_.end(),
                      [](const GraphPair& a, const GraphPair& b) {
                          return SamePair(a, b) && a.value == b.value;
                      });
}

void GraphPairs::PutInOrder() const {
    if (inOrder_ == pairs_.size())
        return;
    // Both sorts keep equal pairs in the order they were set, the pairs in order ahead of the
    // waiting ones: the last of each run of equal pairs holds its byte, and a 0 there removes it.
    const auto waiting = pairs_.begin() + static_cast<std::ptrdiff_t>(inOrder_);
    std::stable_sort(waiting, pairs_.end(), Before);
    std::inplace_merge(pairs_.begin(), waiting, pairs_.end(), Before);
    auto kept = pairs_.begin();
    for (auto run = pairs_.begin(); run != pairs_.end();) {
        auto last = run;
        while (last + 1 != pairs_.end() && SamePair(*(last + 1), *run))
            ++last;
        if (last->value != 0)
            *kept++ = *last;
        run = last + 1;
    }
    pairs_.erase(kept, pairs_.end());
    inOrder_ = pairs_.size();
}
