// The pairs that do not see each other but have a common neighbour, found from rows of bits:
// exactly those pairs, below the diagonal, counted.
#include "protocol/indirect_pairs.h"

#include "protocol/bit_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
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

bool Bit(const std::uint64_t* rows, std::size_t words, int a, int b) {
    return rows[a * words + b / 64] >> (b % 64) & 1;
}

struct GraphCase {
    const char* what;
    int size;
    Edges edges;
};

Edges HubPair() {
    // 0 and 1 both see 2 to 129: every pair of 2 to 129 has them in common, and so has the pair
    // (1, 0) itself.
    Edges edges;
    SeeAll(edges, {0, 1}, 2, 130);
    return edges;
}

Edges AcrossWords() {
    // Common neighbours on both sides of a word's end, 200 vertices; 0 and 199 also see each
    // other, so their pair is no indirect one.
    Edges edges;
    SeeAll(edges, {0, 199}, 50, 90);
    SeeAll(edges, {1, 198}, 60, 70);
    edges.emplace_back(0, 199);
    return edges;
}

Edges Random(int size, double density) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::bernoulli_distribution edge(density);
    Edges edges;
    for (int a = 0; a < size; ++a)
        for (int b = 0; b < a; ++b)
            if (edge(random))
                edges.emplace_back(a, b);
    return edges;
}

TEST(IndirectPairs, AreThePairsBelowTheDiagonalThatOnlyACommonNeighbourConnects) {
    const std::vector<GraphCase> cases{
        {"no vertex", 0, {}},
        {"a path of three", 3, {{0, 1}, {1, 2}}},
        {"two hubs over 128 vertices", 130, HubPair()},
        {"common neighbours across the words of a row", 200, AcrossWords()},
        {"sparse, 150 vertices", 150, Random(150, 0.03)},
        {"dense, 130 vertices", 130, Random(130, 0.5)},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint64_t> rows = Rows(c.size, c.edges);
        const std::size_t words = WordsPerRow(c.size);
        const std::function<bool()> never;
        StopPoll poll(never);
        const IndirectPairs pairs = FindIndirectPairs(rows.data(), c.size, poll);
        std::size_t count = 0;
        for (int i = 0; i < c.size; ++i) {
            for (int j = 0; j < c.size; ++j) {
                bool common = false;
                for (int k = 0; k < c.size; ++k)
                    common =
                        common || (Bit(rows.data(), words, i, k) && Bit(rows.data(), words, j, k));
                const bool indirect = j < i && !Bit(rows.data(), words, i, j) && common;
                count += indirect ? 1 : 0;
                ASSERT_EQ(Bit(pairs.rows.get(), words, i, j), indirect)
                    << "pair " << i << ", " << j;
            }
        }
        EXPECT_EQ(pairs.count, count);
    }
}

} // namespace
