#include "protocol/listed_neighbour_sets.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>

namespace {

// Calls each(j, k) for every pair (i, j), j < i, that does not see each other and has k as a
// common neighbour: k ascending, and for each k, j ascending. The pairs of i's row are found
// from i's neighbours' lists; seenBy[j] == i + 1 marks i's own neighbours, whose pairs with i
// have no set. The lists are in ascending order, so a list is left at its first vertex past i.
template <class Each>
void ForEachCommonNeighbour(const NeighbourLists& graph, int i,
                            const std::vector<std::uint32_t>& seenBy, StopPoll& poll, Each&& each) {
    const std::uint32_t mark = static_cast<std::uint32_t>(i) + 1;
    for (const std::uint32_t k : graph.Of(i)) {
        std::size_t looked = 0;
        for (const std::uint32_t j : graph.Of(static_cast<int>(k))) {
            if (j >= static_cast<std::uint32_t>(i))
                break;
            ++looked;
            if (seenBy[j] != mark)
                each(j, k);
        }
        poll.Spend(looked + 1);
    }
}

} // namespace

ListedNeighbourSets::ListedNeighbourSets(const NeighbourLists& graph, StopPoll& poll)
    : starts_(1, 0) {
    const int m = graph.GetCount();
    const std::size_t vertices = static_cast<std::size_t>(m);
    std::vector<std::uint32_t> seenBy(vertices, 0);
    const auto markNeighbours = [&](int i) {
        for (const std::uint32_t k : graph.Of(i))
            seenBy[k] = static_cast<std::uint32_t>(i) + 1;
    };
    // Per vertex j of the row being walked: how many common neighbours the pair (i, j) has, and
    // where its set's next vertex goes.
    std::vector<std::uint32_t> common(vertices, 0);
    std::vector<std::uint32_t> next(vertices, 0);
    std::vector<std::uint32_t> row;

    // The first walk counts the sets, their vertices and each vertex's sets, so that the lists
    // are had in one piece each.
    poll.Ask();
    std::vector<std::uint64_t> held(vertices, 0);
    std::size_t sets = 0;
    std::uint64_t members = 0;
    for (int i = 0; i < m; ++i) {
        markNeighbours(i);
        ForEachCommonNeighbour(graph, i, seenBy, poll, [&](std::uint32_t j, std::uint32_t k) {
            if (common[j]++ == 0)
                row.push_back(j);
            ++held[k];
        });
        for (const std::uint32_t j : row) {
            members += common[j];
            common[j] = 0;
        }
        sets += row.size();
        poll.Spend(graph.Of(i).size() + row.size());
        row.clear();
    }
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (members > kMost)
        throw std::bad_alloc();
    starts_.reserve(sets + 1);
    members_ = std::make_unique_for_overwrite<std::uint32_t[]>(members);
    holders_ = std::make_unique_for_overwrite<std::uint32_t[]>(members);
    holderStarts_.resize(vertices + 1, 0);
    for (std::size_t v = 0; v < vertices; ++v)
        holderStarts_[v + 1] = holderStarts_[v] + static_cast<std::uint32_t>(held[v]);
    std::vector<std::uint32_t> nextHolder(holderStarts_.begin(), holderStarts_.end() - 1);
    held = {};

    // Row by row, a walk to count each set's vertices and a walk to write them; the row's pairs
    // are numbered in ascending order of j. Each vertex's sets come in ascending order: row by
    // row, and within a row, for each k in turn, j ascending.
    poll.Ask();
    for (int i = 0; i < m; ++i) {
        markNeighbours(i);
        ForEachCommonNeighbour(graph, i, seenBy, poll, [&](std::uint32_t j, std::uint32_t) {
            if (common[j]++ == 0)
                row.push_back(j);
        });
        std::sort(row.begin(), row.end());
        poll.Spend(graph.Of(i).size() + row.size() * std::bit_width(row.size()));
        for (const std::uint32_t j : row) {
            const std::uint32_t count = common[j];
            next[j] = starts_.back();
            // common[j] now numbers the pair's set.
            common[j] = static_cast<std::uint32_t>(GetCount());
            starts_.push_back(starts_.back() + count);
        }
        ForEachCommonNeighbour(graph, i, seenBy, poll, [&](std::uint32_t j, std::uint32_t k) {
            members_[next[j]++] = k;
            holders_[nextHolder[k]++] = common[j];
        });
        for (const std::uint32_t j : row)
            common[j] = 0;
        row.clear();
    }
}
