/*
 * Chooses relays for comparison with the matrix's own choice. Bit rows built from the n-by-n
 * entries give, for each pair of ids that do not see each other, the set of their common
 * neighbours. A greedy cover then marks ids, taking the one in the most uncovered sets each time.
 * ReferenceRelays builds the sets as a list, and ChooseGreedily empties it as it covers them. The
 * result holds 1 for a chosen id and 0 for any other.
 */
#include "bench/relay_reference.h"

#include "bench/index_set.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <queue>

namespace {

// Picks the id in the most remaining sets. Ties go to the id whose last remaining set comes
// earliest in list order, then to the lower id. Queue entries are never updated: stale ones are
// skipped when popped.
void ChooseGreedily(IndexSetList& sets, std::vector<std::uint8_t>& chosen) {
    const std::size_t n = chosen.size();
    std::vector<IndexSet*> byPosition;
    std::vector<int> counts(n);
    for (IndexSet* set = sets.GetHead(); set; set = IndexSetList::GetNextSet(set)) {
        byPosition.push_back(set);
        for (int v = set->First(); v >= 0; v = set->Next())
            ++counts[v];
    }
    // The positions of the sets holding vertex v, ascending: holders[first[v]] to
    // holders[first[v + 1] - 1].
    std::vector<std::size_t> first(n + 1, 0);
    // Prefix sums over the counts: counts {2, 0, 1} give first {0, 2, 2, 3}.
    for (std::size_t v = 0; v < n; ++v)
        first[v + 1] = first[v] + static_cast<std::size_t>(counts[v]);
    std::vector<int> holders(first[n]);
    // filled starts at each id's first slot; after the loop below it equals first[v + 1], which is
    // where end starts.
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    for (std::size_t position = 0; position < byPosition.size(); ++position) {
        IndexSet* set = byPosition[position];
        for (int v = set->First(); v >= 0; v = set->Next())
            holders[filled[v]++] = static_cast<int>(position);
    }

    std::vector<std::uint8_t> removed(byPosition.size(), 0);
    // One past the last set of v not known to be removed.
    std::vector<std::size_t>& end = filled;
    // Drops removed sets from the back of v's holders and returns the highest position still
    // holding v, or -1. end only ever shrinks, so all calls together trim at most the holders'
    // size.
    const auto lastSetLeft = [&](int v) {
        while (end[v] > first[v] && removed[holders[end[v] - 1]])
            --end[v];
        return end[v] > first[v] ? holders[end[v] - 1] : -1;
    };
    struct Standing {
        int count;
        int lastSet;
        int vertex;
        // The queue pops the greatest entry: more sets first, then a smaller lastSet, then a
        // smaller vertex.
        bool operator<(const Standing& other) const {
            if (count != other.count)
                return count < other.count;
            if (lastSet != other.lastSet)
                return lastSet > other.lastSet;
            return vertex > other.vertex;
        }
    };
    std::priority_queue<Standing> waiting;
    for (std::size_t v = 0; v < n; ++v) {
        if (counts[v] > 0)
            waiting.push({counts[v], lastSetLeft(static_cast<int>(v)), static_cast<int>(v)});
    }

    std::size_t setsLeft = byPosition.size();
    std::vector<int> touched;
    std::vector<std::uint8_t> isTouched(n, 0);
    while (setsLeft > 0 && !waiting.empty()) {
        const Standing top = waiting.top();
        waiting.pop();
        // An entry is stale when v's count or last set changed after it was pushed. Every changed
        // id gets a fresh entry, so skipping a stale one loses nothing.
        if (top.count != counts[top.vertex] || top.lastSet != lastSetLeft(top.vertex))
            continue;
        const int best = top.vertex;
        chosen[best] = 1;
        for (std::size_t k = first[best]; k < first[best + 1]; ++k) {
            const int position = holders[k];
            if (removed[position])
                continue;
            removed[position] = 1;
            --setsLeft;
            IndexSet* set = byPosition[position];
            for (int v = set->First(); v >= 0; v = set->Next()) {
                --counts[v];
                if (!isTouched[v]) {
                    isTouched[v] = 1;
                    touched.push_back(v);
                }
            }
            sets.Remove(set);
        }
        // Each touched id gets one new entry with its current standing. The chosen id now has a
        // count of 0, so it is not pushed again.
        for (int v : touched) {
            isTouched[v] = 0;
            if (counts[v] > 0)
                waiting.push({counts[v], lastSetLeft(v), v});
        }
        touched.clear();
    }
}

} // namespace

std::vector<std::uint8_t> ReferenceRelays(const std::vector<std::uint8_t>& entries, int size) {
    const std::size_t n = static_cast<std::size_t>(size);
    // Words per row: 70 ids take 2 words, and id 68 is bit 4 of word 1.
    const std::size_t words = (n + 63) / 64;
    std::vector<std::uint64_t> rows(n * words);
    for (int i = 0; i < size; ++i) {
        for (int k = 0; k < size; ++k) {
            if (entries[i * n + k])
                rows[i * words + k / 64] |= std::uint64_t{1} << (k % 64);
        }
    }

    IndexSetList sets;
    std::vector<int> common;
    for (int i = 0; i < size; ++i) {
        const std::uint64_t* rowI = &rows[i * words];
        for (int j = 0; j < i; ++j) {
            // Pairs that see each other need no relay. Taking only j < i looks at each pair once.
            if (entries[i * n + j])
                continue;
            const std::uint64_t* rowJ = &rows[j * words];
            common.clear();
            for (std::size_t w = 0; w < words; ++w) {
                // both &= both - 1 clears the lowest set bit, so common comes out in ascending
                // order.
                for (std::uint64_t both = rowI[w] & rowJ[w]; both != 0; both &= both - 1)
                    common.push_back(static_cast<int>(w * 64 + std::countr_zero(both)));
            }
            if (common.empty())
                continue;
            auto set = std::make_unique<IndexSet>(static_cast<int>(common.size()));
            for (int k : common)
                set->Push(k);
            // PushFront puts the last pair made at the head, which is position 0 in
            // ChooseGreedily.
            sets.PushFront(std::move(set));
        }
    }

    std::vector<std::uint8_t> chosen(n, 0);
    ChooseGreedily(sets, chosen);
    return chosen;
}
