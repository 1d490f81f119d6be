// The relay choice over the sets found from the neighbours' lists.
#include "protocol/listed_neighbour_sets.h"
#include "protocol/relay_paths.h"
#include "protocol/relay_standing.h"

#include <bit>
#include <queue>

std::vector<std::uint8_t> ChooseRelaysFromLists(const NeighbourLists& graph, StopPoll& poll) {
    const ListedNeighbourSets sets(graph, poll);
    // A vertex's count is the number of sets left that hold it, its first set left the first of
    // its sets, in the order of the pairs, not yet removed; both only change when one of its sets
    // goes, and the first set left only moves on. Each vertex with a set left waits once in a
    // heap, with its standing as it was when it was pushed, never below its standing now.
    const std::size_t m = static_cast<std::size_t>(graph.GetCount());
    poll.Ask();
    std::vector<long long> counts(m);
    std::vector<std::size_t> firstLeft(m, 0);
    // A bit per set, so that the flags cost an eighth of a byte per set to clear.
    std::vector<std::uint64_t> removed((sets.GetCount() + 63) / 64, 0);
    const auto isRemoved = [&](std::uint32_t set) { return removed[set / 64] >> (set % 64) & 1; };
    // Moves v's first set left past the sets removed; the set's number, or -1 with none left.
    const auto moveFirstLeft = [&](int v) -> long long {
        const auto holders = sets.Holders(v);
        std::size_t& first = firstLeft[static_cast<std::size_t>(v)];
        const std::size_t from = first;
        while (first < holders.size() && isRemoved(holders[first]))
            ++first;
        poll.Spend(first - from + 1);
        return first < holders.size() ? holders[first] : -1;
    };
    std::priority_queue<RelayStanding> waiting;
    for (std::size_t v = 0; v < m; ++v) {
        counts[v] = static_cast<long long>(sets.Holders(static_cast<int>(v)).size());
        if (counts[v] > 0) {
            waiting.push({counts[v], moveFirstLeft(static_cast<int>(v)), static_cast<int>(v)});
            poll.Spend(std::bit_width(waiting.size()));
        }
    }

    std::vector<std::uint8_t> chosen(m, 0);
    std::size_t setsLeft = sets.GetCount();
    while (setsLeft > 0 && !waiting.empty()) {
        const RelayStanding top = waiting.top();
        waiting.pop();
        poll.Spend(std::bit_width(waiting.size()));
        // A standing changes only as the vertex's sets go, which lowers its count. One that has
        // fallen since it was pushed is pushed again as it is now, and the top is looked at anew;
        // one that has not is the highest of all.
        const long long count = counts[static_cast<std::size_t>(top.vertex)];
        if (count != top.count) {
            if (count > 0)
                waiting.push({count, moveFirstLeft(top.vertex), top.vertex});
            continue;
        }
        chosen[static_cast<std::size_t>(top.vertex)] = 1;
        // Every set left that holds the vertex goes; what it held is counted off.
        for (const std::uint32_t set : sets.Holders(top.vertex)) {
            if (isRemoved(set))
                continue;
            removed[set / 64] |= std::uint64_t{1} << (set % 64);
            --setsLeft;
            for (const std::uint32_t v : sets.Members(set))
                --counts[v];
            poll.Spend(sets.Members(set).size() + 1);
        }
    }
    return chosen;
}
