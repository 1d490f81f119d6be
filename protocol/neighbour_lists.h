#pragma once

#include "protocol/graph_pairs.h"
#include "protocol/stop_poll.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The vertices of a graph that have a neighbour other than themselves, numbered 0 to m - 1 in
// ascending order of their ids, each with its neighbours in ascending order: the graph as the
// relay choice walks it. Numbered so, the pairs keep their order (by the higher vertex, then the
// lower) and each list its order.
class NeighbourLists {
public:
    // From pairs in order of the higher vertex, then the lower, each once (GraphPairs::InOrder);
    // a pair of a vertex with itself is left out. Memory: 8 bytes for each pair, 12 for each
    // vertex with a neighbour, and while the lists are built 8 more per such vertex and 4 for
    // each id up to the highest. Spends a step of the poll per pair and per id; throws
    // StopPoll::Stopped when the poll does.
    NeighbourLists(std::span<const GraphPair> pairs, StopPoll& poll);

    // m, the vertices with a neighbour.
    int GetCount() const { return static_cast<int>(ids_.size()); }
    // The id of a vertex, 0 to m - 1.
    std::uint32_t IdOf(int vertex) const { return ids_[static_cast<std::size_t>(vertex)]; }
    // The neighbours of a vertex, 0 to m - 1, in ascending order.
    std::span<const std::uint32_t> Of(int vertex) const {
        const std::size_t v = static_cast<std::size_t>(vertex);
        return {neighbours_.get() + starts_[v], starts_[v + 1] - starts_[v]};
    }

private:
    std::vector<std::uint32_t> ids_;
    // The neighbours of vertex v are neighbours_[starts_[v], starts_[v + 1]); their pages are
    // first touched as they are written, between the looks at the poll.
    std::vector<std::size_t> starts_;
    std::unique_ptr<std::uint32_t[]> neighbours_;
};
