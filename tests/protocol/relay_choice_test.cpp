// The relay choice's two ways of finding the sets of common neighbours, which must choose the
// same vertices, the vertices it works over, and a choice stopped part way.
#include "protocol/relay_choice.h"

#include "protocol/neighbour_lists.h"
#include "tests/protocol/relay_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

const std::function<bool()> kNever;

std::vector<std::uint32_t> Chosen(const GraphPairs& pairs, RelaySets sets) {
    const auto chosen = ChooseRelays(pairs.InOrder(), sets, kNever);
    return chosen ? *chosen : std::vector<std::uint32_t>{0xFFFFFFFF};
}

TEST(NeighbourLists, NumberTheVerticesWithANeighbourInTheOrderOfTheirIds) {
    GraphPairs pairs;
    // 7 sees only itself, 3 nothing; 16,383 and 9 see 2, 2 sees 5.
    for (const auto& [a, b] : {std::pair{16383u, 2u}, {7u, 7u}, {2u, 9u}, {5u, 2u}})
        pairs.Set(a, b, 1);
    const std::function<bool()> never;
    StopPoll poll(never);
    const NeighbourLists graph(pairs.InOrder(), poll);
    ASSERT_EQ(graph.GetCount(), 4);
    const std::uint32_t ids[] = {2, 5, 9, 16383};
    const std::vector<std::vector<std::uint32_t>> lists = {{1, 2, 3}, {0}, {0}, {0}};
    for (int v = 0; v < graph.GetCount(); ++v) {
        EXPECT_EQ(graph.IdOf(v), ids[v]);
        EXPECT_EQ(std::vector<std::uint32_t>(graph.Of(v).begin(), graph.Of(v).end()), lists[v])
            << "vertex " << v;
    }
}

// Up to 2,000 vertices, from a few edges to nearly complete: on the larger graphs the density
// stops where the lists' walk over each vertex's pairs of neighbours would take seconds. Many
// small graphs, where vertices often tie, weigh the order of the sets.
TEST(RelayChoice, TheListsAndTheBitRowsChooseTheSameVertices) {
    std::mt19937 random(41);
    std::vector<TestGraph> graphs;
    for (int round = 0; round < 300; ++round) {
        const int size = 4 + static_cast<int>(random() % 40);
        graphs.push_back(
            RandomGraph(random, size, std::uniform_real_distribution(0.05, 0.8)(random)));
    }
    for (const double degree : {0.3, 1.0, 3.0, 8.0, 20.0, 50.0})
        graphs.push_back(RandomGraph(random, 2000, degree / 2000));
    for (const double degree : {2.0, 10.0, 40.0, 100.0})
        graphs.push_back(RandomGraph(random, 1000, degree / 1000));
    for (const double density : {0.1, 0.3, 0.6, 0.9, 0.99})
        graphs.push_back(RandomGraph(random, 400, density));
    for (const double density : {0.02, 0.3, 0.7, 0.95, 1.0})
        graphs.push_back(RandomGraph(random, 150, density));
    graphs.push_back(NearPoints(1000, 60));
    graphs.push_back(NearPoints(600, 150));
    graphs.push_back(Hubs(500, 3));
    graphs.push_back(Hubs(300, 40));
    graphs.push_back(Ring(2000));
    for (const TestGraph& graph : graphs) {
        SCOPED_TRACE(graph.name);
        const GraphPairs pairs = PairsOf(graph);
        const std::vector<std::uint32_t> fromLists = Chosen(pairs, RelaySets::FromLists);
        EXPECT_EQ(fromLists, Chosen(pairs, RelaySets::FromBitRows));
        EXPECT_EQ(fromLists, Chosen(pairs, RelaySets::Cheaper));
    }
}

// The lists for a sparse graph of many ids; the rows where the lists would take more time, or
// more memory where that matters: hubs that see every vertex give each pair of the others a set
// of all the hubs, and a star of 8,000 ids would be found faster as lists, but they would take
// 400 MB for its 32 million sets, where the rows take 16 MB.
TEST(RelayChoice, TakesTheRowsWhereTheListsWouldCostMoreTimeOrMemory) {
    const struct {
        TestGraph graph;
        RelaySets sets;
    } cases[] = {
        {Ring(16000), RelaySets::FromLists},
        {Hubs(1000, 64), RelaySets::FromBitRows},
        {Hubs(1000, 4), RelaySets::FromBitRows},
        {Hubs(8000, 1), RelaySets::FromBitRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph.name);
        EXPECT_EQ(CheaperRelaySets(PairsOf(c.graph).InOrder()), c.sets);
    }
}

TEST(RelayChoice, StopsAtTheFirstTrueOfTheCheckOnEitherWay) {
    const struct {
        TestGraph graph;
        RelaySets sets;
    } cases[] = {
        {Ring(8000), RelaySets::FromLists},
        {NearPoints(500, 150), RelaySets::FromLists},
        {Hubs(300, 20), RelaySets::FromLists},
        {Ring(1000), RelaySets::FromBitRows},
        {NearPoints(500, 150), RelaySets::FromBitRows},
        {Hubs(300, 20), RelaySets::FromBitRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph.name + (c.sets == RelaySets::FromLists ? ", lists" : ", rows"));
        const GraphPairs pairs = PairsOf(c.graph);
        const std::vector<std::uint32_t> unchecked = Chosen(pairs, c.sets);
        int asked = 0;
        const auto counting = StopAfter(1 << 30, asked);
        ASSERT_EQ(ChooseRelays(pairs.InOrder(), c.sets, counting), unchecked)
            << "a check that never answers true changes nothing";
        const int calls = asked;
        // A look as each phase begins, and more on the way.
        ASSERT_GT(calls, 5);
        for (int k = 0; k < calls; k += std::max(1, calls / 25)) {
            const auto stop = StopAfter(k, asked);
            EXPECT_EQ(ChooseRelays(pairs.InOrder(), c.sets, stop), std::nullopt)
                << "stopped after " << k << " looks";
            EXPECT_EQ(asked, k + 1) << "asked on after it answered true";
        }
    }
}

} // namespace
