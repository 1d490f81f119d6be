/*
 * Fills a fresh bit row for each vertex i. Every lower j that i does not see is tested by ANDing
 * the two rows word by word, and the first shared word marks the pair and ends that test.
 */
#include "protocol/indirect_pairs.h"

#include "protocol/bit_rows.h"

#include <algorithm>

IndirectPairs FindIndirectPairs(const std::uint64_t* rows, int size, StopPoll& poll) {
    const std::size_t words = WordsPerRow(size);
    IndirectPairs pairs;
    // Left uninitialised here; each row is zeroed just before it is filled.
    pairs.rows = std::make_unique_for_overwrite<std::uint64_t[]>(
        static_cast<std::size_t>(size > 0 ? size : 0) * words);
    poll.Ask();
    for (int i = 0; i < size; ++i) {
        const std::uint64_t* rowI = &rows[static_cast<std::size_t>(i) * words];
        std::uint64_t* found = &pairs.rows[static_cast<std::size_t>(i) * words];
        std::fill_n(found, words, 0);
        poll.Spend(words);
        for (int j = 0; j < i; ++j) {
            // Work is charged per block of 64 columns, the most that the inner scans can read for
            // them.
            if (j % 64 == 0)
                poll.Spend(64 * words);
            if (rowI[j / 64] >> (j % 64) & 1)
                continue;
            const std::uint64_t* rowJ = &rows[static_cast<std::size_t>(j) * words];
            for (std::size_t w = 0; w < words; ++w) {
                if (rowI[w] & rowJ[w]) {
                    found[j / 64] |= std::uint64_t{1} << (j % 64);
                    ++pairs.count;
                    break;
                }
            }
        }
    }
    return pairs;
}
