#pragma once

// The relay choice behind VisibilityMatrix::SelectRelays, with the way it finds the sets of
// common neighbours as a parameter; for the matrix and its tests only.

#include "protocol/graph_pairs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// How the choice finds the sets of common neighbours of the m vertices that have a neighbour.
enum class RelaySets {
    // The one of the two below that the vertices' degrees say takes less time; the lists only
    // where they take no more memory than the rows would, or under 32 MB.
    Cheaper,
    // From the neighbours' lists: each vertex is a common neighbour of every pair of its own
    // neighbours that do not see each other. Work and memory follow the sum over the vertices of
    // their degree squared.
    FromLists,
    // As rows of m bits, each set the bits its pair's rows share: about m³ / 128 word operations
    // to find the pairs with a set, and m² / 4 bytes.
    FromBitRows,
};

// The way Cheaper takes for the graph of the pairs: FromLists or FromBitRows.
RelaySets CheaperRelaySets(std::span<const GraphPair> pairs);

// The relays of the graph of the pairs (in order of the higher vertex, then the lower, each once,
// as GraphPairs::InOrder gives them; pairs of a vertex with itself are no edge), chosen by the
// rule that VisibilityMatrix::SelectRelays states: their ids in ascending order. Asks the check at
// the start of each phase and every 65,536 steps of work; nullopt as soon as it answers true.
// Throws std::bad_alloc when the memory cannot be had.
std::optional<std::vector<std::uint32_t>> ChooseRelays(std::span<const GraphPair> pairs,
                                                       RelaySets sets,
                                                       const std::function<bool()>& stopRequested);
