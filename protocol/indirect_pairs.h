#pragma once

#include "protocol/stop_poll.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The pairs (i, j), j < i, of a graph that do not see each other but have a common neighbour:
// the pairs that relays connect, each with the set of its common neighbours, which is the bits
// set in both of its rows and so is never kept.
struct IndirectPairs {
    // Bit j of row i (bit_rows.h) for each such pair (i, j); no bit on or above the diagonal.
    std::unique_ptr<std::uint64_t[]> rows;
    std::size_t count = 0;
};

// The indirect pairs of the graph given as n symmetric rows of bits. Work: up to a row's words
// for each pair; memory: n rows of n bits, each row's pages first touched as it is filled.
// Spends a step of the poll per word looked at; throws std::bad_alloc when the rows cannot be
// had, StopPoll::Stopped when the poll stops.
IndirectPairs FindIndirectPairs(const std::uint64_t* rows, int size, StopPoll& poll);
