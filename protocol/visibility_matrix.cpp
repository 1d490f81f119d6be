#include "protocol/visibility_matrix.h"

#include "protocol/index_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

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

    chosenCount_ = 0;
    std::fill(chosen_.begin(), chosen_.end(), 0);
    std::vector<int> counts(chosen_.size());
    while (sets.GetHead()) {
        std::fill(counts.begin(), counts.end(), 0);
        int best = 0;
        int bestCount = -1;
        for (IndexSet* set = sets.GetHead(); set; set = IndexSetList::GetNextSet(set)) {
            for (int v = set->First(); v >= 0; v = set->Next()) {
                if (++counts[v] > bestCount) {
                    best = v;
                    bestCount = counts[v];
                }
            }
        }
        chosen_[best] = 1;
        ++chosenCount_;
        for (IndexSet* set = sets.GetHead(); set;) {
            IndexSet* next = IndexSetList::GetNextSet(set);
            if (set->Contains(best))
                sets.Remove(set);
            set = next;
        }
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
