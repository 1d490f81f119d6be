#pragma once

#include "protocol/neighbour_lists.h"
#include "protocol/stop_poll.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The sets of common neighbours of the pairs (i, j), j < i, of a graph's vertices that do not see
// each other and have a common neighbour, numbered in the order of the pairs (i ascending, then
// j), each a list of its vertices in ascending order; and for each vertex, the sets that hold it
// in ascending order. Found from the neighbours' lists: a vertex is a common neighbour of every
// pair of its own neighbours that do not see each other. Work: three walks over those pairs of
// neighbours, about the sum over the vertices of their degree squared, over 2; memory: 8 bytes
// for each vertex of a set, 4 bytes for each set, and 32 bytes per vertex while they are found.
class ListedNeighbourSets {
public:
    // Spends a step of the poll per pair of neighbours looked at. Throws StopPoll::Stopped when
    // the poll does, std::bad_alloc when the lists cannot be had or number more than 2^32 - 1
    // vertices in all.
    ListedNeighbourSets(const NeighbourLists& graph, StopPoll& poll);

    // The number of sets.
    std::size_t GetCount() const { return starts_.size() - 1; }
    // The vertices of a set, in ascending order.
    std::span<const std::uint32_t> Members(std::size_t set) const {
        return {members_.get() + starts_[set], starts_[set + 1] - starts_[set]};
    }
    // The sets that hold a vertex, in ascending order.
    std::span<const std::uint32_t> Holders(int vertex) const {
        const std::size_t v = static_cast<std::size_t>(vertex);
        return {holders_.get() + holderStarts_[v], holderStarts_[v + 1] - holderStarts_[v]};
    }

private:
    // Set s holds members_[starts_[s], starts_[s + 1]). The lists' pages are first touched as
    // they are written, between the looks at the poll.
    std::vector<std::uint32_t> starts_;
    std::unique_ptr<std::uint32_t[]> members_;
    // Vertex v is held by the sets holders_[holderStarts_[v], holderStarts_[v + 1]).
    std::vector<std::uint32_t> holderStarts_;
    std::unique_ptr<std::uint32_t[]> holders_;
};
