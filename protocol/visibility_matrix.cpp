#include "protocol/visibility_matrix.h"

#include "protocol/index_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <queue>

VisibilityMatrix::VisibilityMatrix(int size) : size_(std::max(size, 0)) {
    const std::size_t n = static_cast<std::size_t>(size_);
    if (n > 0) {
        entries_.reset(static_cast<std::uint8_t*>(std::calloc(n, n)));
        if (!entries_)
            throw std::bad_alloc();
    }
    chosen_.assign(n, 0);
}

void VisibilityMatrix::Set(int a, int b, std::uint8_t value) {
    if (!Contains(a) || !Contains(b))
        return;
    entries_[Index(a, b)] = value;
    entries_[Index(b, a)] = value;
}

std::uint8_t VisibilityMatrix::Get(int a, int b) const {
    return Contains(a) && Contains(b) ? entries_[Index(b, a)] : 0;
}

bool VisibilityMatrix::Equals(const VisibilityMatrix& other) const {
    if (size_ != other.size_)
        return false;
    const std::size_t bytes = Index(size_, 0);
    return bytes == 0 || std::memcmp(entries_.get(), other.entries_.get(), bytes) == 0;
}

void VisibilityMatrix::SelectRelays() {
    // The rows as bits, 64 vertices to a word: the common neighbours of a pair are the bits set
    // in both of its rows, found a word at a time and in ascending order. Neither vertex of a pair
    // that does not see each other is a bit of the other's row (Set keeps the entries symmetric),
    // so neither turns up among its own common neighbours.
    const std::size_t n = static_cast<std::size_t>(size_);
    const std::size_t words = (n + 63) / 64;
    std::vector<std::uint64_t> rows(n * words);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < n; ++k) {
            if (entries_[i * n + k])
                rows[i * words + k / 64] |= std::uint64_t{1} << (k % 64);
        }
    }

    // The set of each pair that does not see each other and has a common neighbour; the set of
    // the last pair visited comes first. Each set is made just as large as what it holds: sets of
    // room n each would take gigabytes on a star of a thousand vertices.
    IndexSetList sets;
    std::vector<int> common;
    for (int i = 0; i < size_; ++i) {
        const std::uint64_t* rowI = &rows[i * words];
        for (int j = 0; j < i; ++j) {
            if (entries_[Index(i, j)])
                continue;
            const std::uint64_t* rowJ = &rows[j * words];
            common.clear();
            for (std::size_t w = 0; w < words; ++w) {
                for (std::uint64_t both = rowI[w] & rowJ[w]; both != 0; both &= both - 1)
                    common.push_back(static_cast<int>(w * 64 + std::countr_zero(both)));
            }
            if (common.empty())
                continue;
            auto set = std::make_unique<IndexSet>(static_cast<int>(common.size()));
            for (int k : common)
                set->Push(k);
            sets.PushFront(std::move(set));
        }
    }

    ChooseGreedily(sets);
}

void VisibilityMatrix::ChooseGreedily(IndexSetList& sets) {
    // A vertex's count is the number of sets left that hold it. Walking the sets left in list
    // order, the first vertex to reach the largest count is the one whose last set left comes
    // earliest; within one set, the one pushed first (sets hold their vertices in ascending
    // order). The counts and last sets are kept up to date as sets go, and the vertices wait in
    // a heap ordered by that rule, so a choice costs what its removed sets hold, not a walk of
    // every set left.
    const std::size_t n = chosen_.size();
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
    for (std::size_t v = 0; v < n; ++v)
        first[v + 1] = first[v] + static_cast<std::size_t>(counts[v]);
    std::vector<int> holders(first[n]);
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    for (std::size_t position = 0; position < byPosition.size(); ++position) {
        IndexSet* set = byPosition[position];
        for (int v = set->First(); v >= 0; v = set->Next())
            holders[filled[v]++] = static_cast<int>(position);
    }

    std::vector<std::uint8_t> removed(byPosition.size(), 0);
    // One past the last set of v not known to be removed.
    std::vector<std::size_t>& end = filled;
    const auto lastSetLeft = [&](int v) {
        while (end[v] > first[v] && removed[holders[end[v] - 1]])
            --end[v];
        return end[v] > first[v] ? holders[end[v] - 1] : -1;
    };
    struct Standing {
        int count;
        int lastSet;
        int vertex;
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

    chosenCount_ = 0;
    std::fill(chosen_.begin(), chosen_.end(), 0);
    std::size_t setsLeft = byPosition.size();
    std::vector<int> touched;
    std::vector<std::uint8_t> isTouched(n, 0);
    while (setsLeft > 0 && !waiting.empty()) {
        const Standing top = waiting.top();
        waiting.pop();
        if (top.count != counts[top.vertex] || top.lastSet != lastSetLeft(top.vertex))
            continue;
        const int best = top.vertex;
        chosen_[best] = 1;
        ++chosenCount_;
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
        // Each vertex whose standing changed waits again once, with its new standing.
        for (int v : touched) {
            isTouched[v] = 0;
            if (counts[v] > 0)
                waiting.push({counts[v], lastSetLeft(v), v});
        }
        touched.clear();
    }
}

bool VisibilityMatrix::IsChosen(int vertex) const {
    return Contains(vertex) && chosen_[vertex] != 0;
}

void VisibilityMatrix::Dump(std::FILE* file) const {
    std::fprintf(file, "%d;", chosenCount_);
    for (int i = 0; i < size_; ++i) {
        if (chosen_[i])
            std::fprintf(file, " %d", i);
    }
    std::fprintf(file, "\n");
}
