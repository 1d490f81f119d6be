#pragma once

#include "protocol/bit_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

// The sets of common neighbours of the pairs (i, j), j < i, of a graph that do not see each
// other and have a common neighbour, numbered in the order of the pairs (i ascending, then j).
// They live in one block of 16-bit units, each set in whichever form is smaller: its vertices in
// ascending order, or a bit row of n bits (always the row above 65,536 vertices, whose numbers
// take more than 16 bits). A set takes at most n / 8 bytes, rounded up to whole words, and one
// word beside the block for where it starts.
class NeighbourSets {
public:
    // The sets of the graph given as rows of bits (n rows, symmetric): those of the pair (i, j)
    // are the bits set in both rows. Throws std::bad_alloc when the block cannot be had.
    NeighbourSets(const std::vector<std::uint64_t>& rows, int size);

    std::size_t GetCount() const { return starts_.size() - 1; }
    // The pairs (i, j) of row i that have a set, as a row of bits.
    const std::uint64_t* PairsWithSet(int i) const { return &paired_[i * words_]; }
    // The number of the first set of row i; the sets of row i follow it in the order of j.
    std::size_t FirstOfRow(int i) const { return firstOfRow_[i]; }

    // Whether the set is kept as a bit row; otherwise as a list.
    bool IsRow(std::size_t set) const { return Length(set) == rowUnits_; }
    // The vertices of a set kept as a list.
    std::span<const std::uint16_t> List(std::size_t set) const {
        return {&block_[starts_[set]], Length(set)};
    }
    // Word w of a set kept as a bit row (read through memcpy: the block is aligned for 16 bits).
    std::uint64_t RowWord(std::size_t set, std::size_t w) const {
        std::uint64_t word;
        std::memcpy(&word, &block_[starts_[set] + w * kUnitsPerWord], sizeof(word));
        return word;
    }

private:
    static constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(std::uint16_t);

    std::size_t Length(std::size_t set) const { return starts_[set + 1] - starts_[set]; }
    // The units of a set of count vertices.
    std::size_t UnitsFor(int count) const;

    std::size_t words_ = 0;
    std::size_t rowUnits_ = 0;
    bool listsFit_ = false;
    std::vector<std::uint64_t> paired_;
    std::vector<std::size_t> firstOfRow_;
    // Set s takes the units from starts_[s] to starts_[s + 1] - 1.
    std::vector<std::size_t> starts_;
    std::unique_ptr<std::uint16_t[]> block_;
};
