#include "protocol/visibility_matrix.h"

#include "protocol/bit_rows.h"
#include "protocol/column_sums.h"
#include "protocol/neighbour_sets.h"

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
    // in both of its rows. Neither vertex of a pair that does not see each other is a bit of the
    // other's row (Set keeps the entries symmetric), so neither turns up among its own common
    // neighbours.
    const std::size_t n = static_cast<std::size_t>(size_);
    const std::size_t words = WordsPerRow(size_);
    std::vector<std::uint64_t> rows(n * words);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < n; ++k) {
            if (entries_[i * n + k])
                rows[i * words + k / 64] |= std::uint64_t{1} << (k % 64);
        }
    }
    const NeighbourSets sets(rows, size_);
    ChooseGreedily(rows, sets);
}

void VisibilityMatrix::ChooseGreedily(const std::vector<std::uint64_t>& rows,
                                      const NeighbourSets& sets) {
    // The sets are kept in the order of their pairs; the greedy choice walks them from the last
    // pair back to the first. A vertex's count is the number of sets left that hold it; walking
    // them so, the first vertex to reach the largest count is the one whose first set left, in
    // the order of the pairs, comes latest; within one set, the lowest vertex. The sets that hold
    // a vertex v are those of the pairs of its neighbours (each such pair that does not see each
    // other has v in common), so they are found from v's row, a word at a time, and never
    // searched for among all sets. The counts and first sets are kept up to date as sets go,
    // and the vertices wait in a heap ordered by that rule.
    const std::size_t n = chosen_.size();
    const std::size_t words = WordsPerRow(size_);
    const auto row = [&](int v) { return &rows[static_cast<std::size_t>(v) * words]; };
    // The pairs whose sets are left, as rows of bits.
    std::vector<std::uint64_t> left(n * words);
    for (std::size_t i = 0; i < n; ++i)
        std::copy_n(sets.PairsWithSet(static_cast<int>(i)), words, &left[i * words]);

    // A pair (i, j) as one number, in the order of the pairs.
    const auto pairKey = [n](std::size_t i, std::size_t j) {
        return static_cast<long long>(i * n + j);
    };
    std::vector<long long> counts(n, 0);
    std::vector<long long> firstLeft(n, -1);
    // The first set left of v among the pairs (i, j) with i from the given i on.
    const auto findFirstLeft = [&](int v, std::size_t from) -> long long {
        const std::uint64_t* rowV = row(v);
        for (std::size_t iw = from / 64; iw < words; ++iw) {
            std::uint64_t neighbours = rowV[iw];
            if (iw == from / 64)
                neighbours &= ~std::uint64_t{0} << (from % 64);
            for (; neighbours != 0; neighbours &= neighbours - 1) {
                const std::size_t i = iw * 64 + std::countr_zero(neighbours);
                const std::uint64_t* leftI = &left[i * words];
                for (std::size_t w = 0; w < words; ++w) {
                    if (const std::uint64_t both = leftI[w] & rowV[w])
                        return pairKey(i, w * 64 + std::countr_zero(both));
                }
            }
        }
        return -1;
    };
    for (std::size_t v = 0; v < n; ++v) {
        const std::uint64_t* rowV = row(static_cast<int>(v));
        for (std::size_t iw = 0; iw < words; ++iw) {
            for (std::uint64_t neighbours = rowV[iw]; neighbours != 0;
                 neighbours &= neighbours - 1) {
                const std::size_t i = iw * 64 + std::countr_zero(neighbours);
                for (std::size_t w = 0; w < words; ++w)
                    counts[v] += CountBits(left[i * words + w] & rowV[w]);
            }
        }
        if (counts[v] > 0)
            firstLeft[v] = findFirstLeft(static_cast<int>(v), 0);
    }

    struct Standing {
        long long count;
        long long firstLeft;
        int vertex;
        bool operator<(const Standing& other) const {
            if (count != other.count)
                return count < other.count;
            if (firstLeft != other.firstLeft)
                return firstLeft < other.firstLeft;
            return vertex > other.vertex;
        }
    };
    std::priority_queue<Standing> waiting;
    for (std::size_t v = 0; v < n; ++v) {
        if (counts[v] > 0)
            waiting.push({counts[v], firstLeft[v], static_cast<int>(v)});
    }

    chosenCount_ = 0;
    std::fill(chosen_.begin(), chosen_.end(), 0);
    std::size_t setsLeft = sets.GetCount();
    ColumnSums removedRows(words, static_cast<int>(std::bit_width(setsLeft)));
    std::vector<int> touched;
    std::vector<std::uint8_t> isTouched(n, 0);
    const auto touch = [&](int v, long long removed) {
        counts[v] -= removed;
        if (!isTouched[v]) {
            isTouched[v] = 1;
            touched.push_back(v);
        }
    };
    while (setsLeft > 0 && !waiting.empty()) {
        const Standing top = waiting.top();
        waiting.pop();
        if (top.count != counts[top.vertex] || top.firstLeft != firstLeft[top.vertex])
            continue;
        const int best = top.vertex;
        chosen_[best] = 1;
        ++chosenCount_;
        // Every set left of a pair of best's neighbours goes; what they held is counted off, the
        // lists vertex by vertex, the rows word by word.
        const std::uint64_t* rowBest = row(best);
        for (std::size_t iw = 0; iw < words; ++iw) {
            for (std::uint64_t neighbours = rowBest[iw]; neighbours != 0;
                 neighbours &= neighbours - 1) {
                const int i = static_cast<int>(iw * 64 + std::countr_zero(neighbours));
                std::uint64_t* leftI = &left[static_cast<std::size_t>(i) * words];
                const std::uint64_t* paired = sets.PairsWithSet(i);
                std::size_t before = sets.FirstOfRow(i);
                for (std::size_t w = 0; w < words; ++w) {
                    const std::uint64_t going = leftI[w] & rowBest[w];
                    leftI[w] &= ~going;
                    for (std::uint64_t pairs = going; pairs != 0; pairs &= pairs - 1) {
                        const int bit = std::countr_zero(pairs);
                        const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
                        const std::size_t set = before + CountBits(paired[w] & below);
                        --setsLeft;
                        if (sets.IsRow(set)) {
                            for (std::size_t sw = 0; sw < words; ++sw)
                                removedRows.Add(sw, sets.RowWord(set, sw));
                        } else {
                            for (const std::uint16_t v : sets.List(set))
                                touch(v, 1);
                        }
                    }
                    before += CountBits(paired[w]);
                }
            }
        }
        removedRows.Drain(touch);
        // Each vertex whose standing changed waits again once, with its new standing; its first
        // set left can only have moved on, so the search starts from the row it was in.
        for (const int v : touched) {
            isTouched[v] = 0;
            if (counts[v] == 0)
                continue;
            const std::size_t i = static_cast<std::size_t>(firstLeft[v]) / n;
            const std::size_t j = static_cast<std::size_t>(firstLeft[v]) % n;
            if (!(left[i * words + j / 64] >> (j % 64) & 1))
                firstLeft[v] = findFirstLeft(v, i);
            waiting.push({counts[v], firstLeft[v], v});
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
