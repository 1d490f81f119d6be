#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A pair of vertices and its byte, the higher vertex first (both the same for a vertex paired
// with itself).
struct GraphPair {
    std::uint32_t high;
    std::uint32_t low;
    std::uint8_t value;
};

// The nonzero bytes of the pairs of a symmetric graph, in memory that follows the pairs: 12 bytes
// for each pair in order, and the pairs set since the last look waiting behind them, up to a
// quarter as many again (at least 65,536), before they are put in order with the others.
class GraphPairs {
public:
    // Stores the byte of the pair (a, b), which is the pair (b, a); 0 removes the pair.
    void Set(std::uint32_t a, std::uint32_t b, std::uint8_t value);
    // The byte of the pair (a, b); 0 for a pair never set or removed.
    std::uint8_t Get(std::uint32_t a, std::uint32_t b) const;
    // The pairs with a nonzero byte, each once, in order of the higher vertex and then the lower.
    // Valid until the next Set.
    std::span<const GraphPair> InOrder() const;
    // The same pairs with the same bytes.
    bool operator==(const GraphPairs& other) const;

    // Get, InOrder and == first put the pairs waiting in order (a sort of at most the number
    // waiting), so they change this object: two threads may not call them at once.

private:
    void PutInOrder() const;

    // pairs_[0, inOrder_) are in order, each once, nonzero; the rest wait in the order of Set.
    mutable std::vector<GraphPair> pairs_;
    mutable std::size_t inOrder_ = 0;
};
