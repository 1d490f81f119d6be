/*
 * For each pair of row indices j < i whose bit j in row i is clear, gathers the bits the two rows
 * have in common, where every row is words_ 64-bit words. All sets share one block of 16-bit
 * units. A set is stored as an ascending list of bit numbers when that fits, and otherwise as a
 * copy of the two rows ANDed together. starts_ gives each set's range of units, firstOfRow_ gives
 * the first set of row i, and paired_ marks which pairs have a set.
 */
#include "protocol/neighbour_sets.h"

#include <algorithm>
#include <bit>

NeighbourSets::NeighbourSets(const std::vector<std::uint64_t>& rows, int size)
    : words_(WordsPerRow(size)), rowUnits_(words_ * kUnitsPerWord), listsFit_(size <= 65536),
      paired_(static_cast<std::size_t>(std::max(size, 0)) * words_),
      firstOfRow_(static_cast<std::size_t>(std::max(size, 0))) {
    // Two walks over the pairs: the first finds which pairs have a set and how many units each
    // takes, so that the block is had in one piece, without the spare room a growing one keeps;
    // the second fills it.
    const auto common = [&](int i, int j, std::size_t w) {
        // The bits that rows i and j share in word w.
        return rows[i * words_ + w] & rows[j * words_ + w];
    };
    starts_.push_back(0);
    for (int i = 0; i < size; ++i) {
        firstOfRow_[i] = starts_.size() - 1;
        const std::uint64_t* rowI = &rows[i * words_];
        for (int j = 0; j < i; ++j) {
            // A pair whose bit is set in row i gets no set.
            if (rowI[j / 64] >> (j % 64) & 1)
                continue;
            int count = 0;
            for (std::size_t w = 0; w < words_; ++w) {
                if (const std::uint64_t both = common(i, j, w))
                    count += CountBits(both);
            }
            if (count == 0)
                continue;
            // The second walk visits exactly the pairs marked here, in the same order, so its
            // running set number matches the ranges in starts_.
            paired_[i * words_ + j / 64] |= std::uint64_t{1} << (j % 64);
            starts_.push_back(starts_.back() + UnitsFor(count));
        }
    }

    block_ = std::make_unique_for_overwrite<std::uint16_t[]>(starts_.back());
    std::size_t set = 0;
    for (int i = 0; i < size; ++i) {
        for (std::size_t pw = 0; pw < words_; ++pw) {
            for (std::uint64_t pairs = paired_[i * words_ + pw]; pairs != 0; pairs &= pairs - 1) {
                const int j = static_cast<int>(pw * 64 + std::countr_zero(pairs));
                std::uint16_t* at = &block_[starts_[set]];
                if (IsRow(set++)) {
                    for (std::size_t w = 0; w < words_; ++w) {
                        const std::uint64_t word = common(i, j, w);
                        // memcpy copies the whole word into its 16-bit units in memory order.
                        std::memcpy(at + w * kUnitsPerWord, &word, sizeof(word));
                    }
                    continue;
                }
                for (std::size_t w = 0; w < words_; ++w) {
                    for (std::uint64_t both = common(i, j, w); both != 0; both &= both - 1)
                        *at++ = static_cast<std::uint16_t>(w * 64 + std::countr_zero(both));
                }
            }
        }
    }
}

std::size_t NeighbourSets::UnitsFor(int count) const {
    const std::size_t listUnits = static_cast<std::size_t>(count);
    // A list takes one unit per member, and any set that would need at least a row's worth of
    // units is stored as a row instead. Example: if rowUnits_ is 16, a set of 5 takes 5 units,
    // while a set of 16 or more takes the 16 units of a row.
    return listsFit_ && listUnits < rowUnits_ ? listUnits : rowUnits_;
}
