// The relay choice over bit rows of the vertices with a neighbour.
#include "protocol/bit_rows.h"
#include "protocol/column_sums.h"
#include "protocol/indirect_pairs.h"
#include "protocol/relay_paths.h"
#include "protocol/relay_standing.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <queue>

namespace {

// A word added to the column sums costs about three times a word of a row looked at.
constexpr std::size_t kSetWordCost = 3;

// The rows as bits, 64 vertices to a word: the common neighbours of a pair are the bits set in
// both of its rows. Neither vertex of a pair that does not see each other is a bit of the
// other's row, so neither turns up among its own common neighbours. Each row's pages are first
// touched as it is filled, between the looks at the poll.
std::unique_ptr<std::uint64_t[]> BitRows(const NeighbourLists& graph, StopPoll& poll) {
    const int m = graph.GetCount();
    const std::size_t words = WordsPerRow(m);
    auto rows =
        std::make_unique_for_overwrite<std::uint64_t[]>(static_cast<std::size_t>(m) * words);
    poll.Ask();
    for (int v = 0; v < m; ++v) {
        std::uint64_t* row = &rows[static_cast<std::size_t>(v) * words];
        std::fill_n(row, words, 0);
        for (const std::uint32_t k : graph.Of(v))
            row[k / 64] |= std::uint64_t{1} << (k % 64);
        poll.Spend(graph.Of(v).size() + words);
    }
    return rows;
}

// The sets are those of the indirect pairs, in the order of the pairs; the greedy choice walks
// them from the last pair back to the first. A vertex's count is the number of sets left that
// hold it; walking them so, the first vertex to reach the largest count is the one whose first
// set left, in the order of the pairs, comes latest; within one set, the lowest vertex. The sets
// that hold a vertex v are those of the pairs of its neighbours (each such pair that does not see
// each other has v in common), so they are found from v's row, a word at a time, and never
// searched for among all sets; a set is the bits its pair's rows share.
class BitRowChoice {
public:
    BitRowChoice(const NeighbourLists& graph, StopPoll& poll)
        : graph_(graph), poll_(poll), n_(static_cast<std::size_t>(graph.GetCount())),
          words_(WordsPerRow(graph.GetCount())), rows_(BitRows(graph, poll)) {
        IndirectPairs indirect = FindIndirectPairs(rows_.get(), graph.GetCount(), poll);
        left_ = std::move(indirect.rows);
        setsLeft_ = indirect.count;
        removed_ = ColumnSums(words_, static_cast<int>(std::bit_width(setsLeft_)));
        going_.resize(words_);
        reached_.resize(words_);
    }

    std::vector<std::uint8_t> Choose() {
        poll_.Ask();
        counts_.assign(n_, 0);
        firstLeft_.assign(n_, -1);
        std::priority_queue<RelayStanding> waiting;
        for (std::size_t v = 0; v < n_; ++v) {
            counts_[v] = CountHeld(v);
            if (counts_[v] > 0) {
                firstLeft_[v] = FindFirstLeft(v, 0);
                waiting.push({counts_[v], firstLeft_[v], static_cast<int>(v)});
                poll_.Spend(std::bit_width(waiting.size()));
            }
        }
        std::vector<std::uint8_t> chosen(n_, 0);
        while (setsLeft_ > 0 && !waiting.empty()) {
            const RelayStanding top = waiting.top();
            waiting.pop();
            poll_.Spend(std::bit_width(waiting.size()));
            // A standing changes only as the vertex's sets go, which lowers its count. One that
            // has fallen since it was pushed is pushed again as it is now, and the top is looked
            // at anew; one that has not is the highest of all. The first set left can only have
            // moved on, so its search starts from the row it was in.
            const std::size_t v = static_cast<std::size_t>(top.vertex);
            if (counts_[v] != top.count) {
                if (counts_[v] > 0) {
                    const std::size_t i = static_cast<std::size_t>(firstLeft_[v]) / n_;
                    const std::size_t j = static_cast<std::size_t>(firstLeft_[v]) % n_;
                    if (!(Left(i)[j / 64] >> (j % 64) & 1))
                        firstLeft_[v] = FindFirstLeft(v, i);
                    waiting.push({counts_[v], firstLeft_[v], top.vertex});
                }
                continue;
            }
            chosen[v] = 1;
            RemoveSetsOf(v);
        }
        return chosen;
    }

private:
    const std::uint64_t* Row(std::size_t v) const { return &rows_[v * words_]; }
    std::uint64_t* Left(std::size_t i) { return &left_[i * words_]; }
    // A pair (i, j) as one number, in the order of the pairs.
    long long PairKey(std::size_t i, std::size_t j) const {
        return static_cast<long long>(i * n_ + j);
    }

    // The sets left that hold v: those of the pairs (i, j) of its neighbours, row i by row i.
    long long CountHeld(std::size_t v) {
        long long count = 0;
        const std::uint64_t* rowV = Row(v);
        poll_.Spend(words_);
        for (std::size_t iw = 0; iw < words_; ++iw) {
            for (std::uint64_t is = rowV[iw]; is != 0; is &= is - 1) {
                const std::uint64_t* leftI = Left(iw * 64 + std::countr_zero(is));
                for (std::size_t w = 0; w < words_; ++w)
                    count += CountBits(leftI[w] & rowV[w]);
                poll_.Spend(words_);
            }
        }
        return count;
    }

    // The first set left of v among the pairs (i, j) with i from the given i on.
    long long FindFirstLeft(std::size_t v, std::size_t from) {
        const std::uint64_t* rowV = Row(v);
        poll_.Spend(words_);
        for (std::size_t iw = from / 64; iw < words_; ++iw) {
            std::uint64_t neighbours = rowV[iw];
            if (iw == from / 64)
                neighbours &= ~std::uint64_t{0} << (from % 64);
            for (; neighbours != 0; neighbours &= neighbours - 1) {
                const std::size_t i = iw * 64 + std::countr_zero(neighbours);
                const std::uint64_t* leftI = Left(i);
                poll_.Spend(words_);
                for (std::size_t w = 0; w < words_; ++w) {
                    if (const std::uint64_t both = leftI[w] & rowV[w])
                        return PairKey(i, w * 64 + std::countr_zero(both));
                }
            }
        }
        return -1;
    }

    // Every set left of a pair of best's neighbours goes, and what the sets held is counted off:
    // set by set, each set's row added to the column sums a word at a time; or, where that costs
    // more, vertex by vertex, each vertex that the sets can hold looking at the rows of its
    // neighbours among those that lose sets.
    void RemoveSetsOf(std::size_t best) {
        const std::uint64_t* rowBest = Row(best);
        std::fill(going_.begin(), going_.end(), 0);
        std::fill(reached_.begin(), reached_.end(), 0);
        poll_.Spend(4 * words_);
        std::size_t sets = 0;
        std::size_t reach = 0;
        for (std::size_t iw = 0; iw < words_; ++iw) {
            for (std::uint64_t is = rowBest[iw]; is != 0; is &= is - 1) {
                const std::size_t i = iw * 64 + std::countr_zero(is);
                const std::uint64_t* leftI = Left(i);
                std::size_t inRow = 0;
                for (std::size_t w = 0; w < words_; ++w)
                    inRow += static_cast<std::size_t>(CountBits(leftI[w] & rowBest[w]));
                poll_.Spend(words_);
                if (inRow == 0)
                    continue;
                sets += inRow;
                going_[iw] |= std::uint64_t{1} << (i % 64);
                reach += graph_.Of(static_cast<int>(i)).size();
                for (std::size_t w = 0; w < words_; ++w)
                    reached_[w] |= Row(i)[w];
                poll_.Spend(words_);
            }
        }
        if (sets * kSetWordCost <= reach)
            CountOffSetBySet(rowBest);
        else
            CountOffVertexByVertex(best, rowBest);
        for (std::size_t iw = 0; iw < words_; ++iw) {
            for (std::uint64_t is = going_[iw]; is != 0; is &= is - 1) {
                std::uint64_t* leftI = Left(iw * 64 + std::countr_zero(is));
                for (std::size_t w = 0; w < words_; ++w)
                    leftI[w] &= ~rowBest[w];
                poll_.Spend(words_);
            }
        }
        setsLeft_ -= sets;
    }

    // The sets going are those of the pairs (i, j), i a row that loses sets, j a neighbour of
    // best left in it.
    void CountOffSetBySet(const std::uint64_t* rowBest) {
        for (std::size_t iw = 0; iw < words_; ++iw) {
            for (std::uint64_t is = going_[iw]; is != 0; is &= is - 1) {
                const std::size_t i = iw * 64 + std::countr_zero(is);
                const std::uint64_t* leftI = Left(i);
                for (std::size_t w = 0; w < words_; ++w) {
                    for (std::uint64_t js = leftI[w] & rowBest[w]; js != 0; js &= js - 1) {
                        const std::uint64_t* rowJ = Row(w * 64 + std::countr_zero(js));
                        for (std::size_t sw = 0; sw < words_; ++sw)
                            removed_.Add(sw, Row(i)[sw] & rowJ[sw]);
                        poll_.Spend(kSetWordCost * words_);
                    }
                }
            }
        }
        removed_.Drain(
            [&](int v, long long held) { counts_[static_cast<std::size_t>(v)] -= held; });
        poll_.Spend(n_);
    }

    // A set going holds v when both vertices of its pair are v's neighbours; only the neighbours
    // of the rows that lose sets can be such a v. Best itself is in all of them.
    void CountOffVertexByVertex(std::size_t best, const std::uint64_t* rowBest) {
        for (std::size_t vw = 0; vw < words_; ++vw) {
            for (std::uint64_t vs = reached_[vw]; vs != 0; vs &= vs - 1) {
                const std::size_t v = vw * 64 + std::countr_zero(vs);
                poll_.Spend(words_);
                if (v == best)
                    continue;
                const std::uint64_t* rowV = Row(v);
                long long held = 0;
                for (std::size_t iw = 0; iw < words_; ++iw) {
                    for (std::uint64_t is = rowV[iw] & going_[iw]; is != 0; is &= is - 1) {
                        const std::uint64_t* leftI = Left(iw * 64 + std::countr_zero(is));
                        for (std::size_t w = 0; w < words_; ++w)
                            held += CountBits(leftI[w] & rowV[w] & rowBest[w]);
                        poll_.Spend(words_);
                    }
                }
                counts_[v] -= held;
            }
        }
        counts_[best] = 0;
    }

    const NeighbourLists& graph_;
    StopPoll& poll_;
    const std::size_t n_;
    const std::size_t words_;
    const std::unique_ptr<const std::uint64_t[]> rows_;
    // The pairs whose sets are left, as rows of bits.
    std::unique_ptr<std::uint64_t[]> left_;
    std::size_t setsLeft_ = 0;
    std::vector<long long> counts_;
    std::vector<long long> firstLeft_;
    ColumnSums removed_{0, 0};
    // The rows of best's neighbours that lose sets, and the vertices their neighbours reach.
    std::vector<std::uint64_t> going_;
    std::vector<std::uint64_t> reached_;
};

} // namespace

std::vector<std::uint8_t> ChooseRelaysFromBitRows(const NeighbourLists& graph, StopPoll& poll) {
    return BitRowChoice(graph, poll).Choose();
}
