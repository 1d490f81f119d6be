// The common neighbours of the pairs that do not see each other: every set holds exactly the
// vertices both see, and none takes more room than a bit row of the graph.
#include "protocol/neighbour_sets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

// The edges from each of the seers to every vertex of [from, to).
void SeeAll(Edges& edges, std::initializer_list<int> seers, int from, int to) {
    for (const int a : seers)
        for (int k = from; k < to; ++k)
            edges.emplace_back(a, k);
}

std::vector<std::uint64_t> Rows(int size, const Edges& edges) {
    const std::size_t words = WordsPerRow(size);
    std::vector<std::uint64_t> rows(static_cast<std::size_t>(size) * words);
    for (const auto& [a, b] : edges) {
        rows[a * words + b / 64] |= std::uint64_t{1} << (b % 64);
        rows[b * words + a / 64] |= std::uint64_t{1} << (a % 64);
    }
    return rows;
}

bool Sees(const std::vector<std::uint64_t>& rows, std::size_t words, int a, int b) {
    return rows[a * words + b / 64] >> (b % 64) & 1;
}

struct GraphCase {
    const char* what;
    int size;
    Edges edges;
};

Edges HubPair() {
    // 0 and 1 both see 2 to 129: 128 common neighbours, where a row of 130 bits is 12 units;
    // every other pair has the two of them in common.
    Edges edges;
    SeeAll(edges, {0, 1}, 2, 130);
    return edges;
}

Edges AroundOneRow() {
    // A row of 64 bits is 4 units: pairs with 3, 4 and 5 common neighbours.
    Edges edges;
    SeeAll(edges, {0, 1}, 10, 13);
    SeeAll(edges, {2, 3}, 10, 14);
    SeeAll(edges, {4, 5}, 10, 15);
    return edges;
}

Edges AcrossWords() {
    // Common neighbours on both sides of a word's end, 200 vertices (16 units to a row).
    Edges edges;
    SeeAll(edges, {0, 199}, 50, 90);
    SeeAll(edges, {1, 198}, 60, 70);
    return edges;
}

TEST(NeighbourSets, EachSetHoldsTheCommonNeighboursInNoMoreRoomThanABitRow) {
    const std::vector<GraphCase> cases{
        {"two hubs over 128 vertices", 130, HubPair()},
        {"sets just under, at and over a row", 64, AroundOneRow()},
        {"sets across the words of a row", 200, AcrossWords()},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint64_t> rows = Rows(c.size, c.edges);
        const std::size_t words = WordsPerRow(c.size);
        const std::size_t rowUnits = words * sizeof(std::uint64_t) / sizeof(std::uint16_t);
        const NeighbourSets sets(rows, c.size);
        std::size_t set = 0;
        std::size_t largerThanRow = 0;
        for (int i = 0; i < c.size; ++i) {
            ASSERT_EQ(sets.FirstOfRow(i), set) << "row " << i;
            for (int j = 0; j < i; ++j) {
                std::vector<int> common;
                for (int k = 0; k < c.size; ++k)
                    if (Sees(rows, words, i, k) && Sees(rows, words, j, k))
                        common.push_back(k);
                const bool hasSet = !Sees(rows, words, i, j) && !common.empty();
                const std::string pair = std::to_string(i) + ", " + std::to_string(j);
                ASSERT_EQ(sets.PairsWithSet(i)[j / 64] >> (j % 64) & 1, hasSet ? 1u : 0u) << pair;
                if (!hasSet)
                    continue;
                largerThanRow += common.size() > rowUnits ? 1 : 0;
                std::vector<int> held;
                std::size_t room = 0;
                if (sets.IsRow(set)) {
                    room = rowUnits;
                    for (std::size_t w = 0; w < words; ++w)
                        for (std::uint64_t bits = sets.RowWord(set, w); bits != 0; bits &= bits - 1)
                            held.push_back(static_cast<int>(w * 64 + std::countr_zero(bits)));
                } else {
                    room = sets.List(set).size();
                    held.assign(sets.List(set).begin(), sets.List(set).end());
                }
                EXPECT_EQ(held, common) << pair;
                EXPECT_LE(room, rowUnits) << pair << ": " << common.size() << " vertices";
                ++set;
            }
        }
        EXPECT_EQ(sets.GetCount(), set);
        // The graph has sets that a list would hold in more room than a row.
        EXPECT_GT(largerThanRow, 0u);
    }
}

} // namespace
