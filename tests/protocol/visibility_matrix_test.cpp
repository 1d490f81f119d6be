// The visibility matrix and its relay choice.
#include "protocol/visibility_matrix.h"

#include "protocol/relay_choice.h"
#include "tests/protocol/relay_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Edges = std::vector<std::pair<int, int>>;

std::unique_ptr<VisibilityMatrix> Graph(int size, const Edges& edges) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (const auto& [a, b] : edges)
        matrix->Set(a, b, 1);
    return matrix;
}

struct RelayCase {
    const char* name;
    int size;
    Edges edges;
    const char* dump;
};

TEST(VisibilityMatrixTest, ChoosesTheRelaysOfEachGraph) {
    const RelayCase cases[] = {
        // (2, 0) has the common neighbour 1, (3, 1) has 2, (3, 0) none.
        {"path of four", 4, {{0, 1}, {1, 2}, {2, 3}}, "2; 1 2\n"},
        {"path of five", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, "3; 1 2 3\n"},
        {"star", 6, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, "1; 0\n"},
        {"complete", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, "0;\n"},
        {"no edges", 5, {}, "0;\n"},
        {"edges to itself only", 3, {{0, 0}, {1, 1}, {2, 2}}, "0;\n"},
        {"two vertices", 2, {{0, 1}}, "0;\n"},
        {"size 0", 0, {}, "0;\n"},
        // The sets, from the last pair visited: {0,1} {1,2} {0,3} {2,4} {3,5} {4,5}. Every vertex
        // is counted twice; 1 reaches two first and goes with the first two sets, then 3 and 4.
        // Counting the sets from the first pair, or letting a later equal count win, or the
        // lowest vertex, would choose 0, 2 and 5.
        {"ties",
         6,
         {{2, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 3}, {5, 0}, {5, 1}, {5, 2}},
         "3; 1 3 4\n"},
        {"two stars joined at their centres",
         7,
         {{0, 1}, {0, 2}, {0, 3}, {4, 5}, {4, 6}, {0, 4}},
         "2; 0 4\n"},
    };
    for (const RelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matrix = Graph(c.size, c.edges);
        EXPECT_EQ(Dumped(*matrix), "0;\n") << "nothing chosen before the first choice";
        matrix->SelectRelays();
        EXPECT_EQ(Dumped(*matrix), c.dump);
        EXPECT_EQ(StepByStepRelays(*matrix), c.dump);
        for (int v = 0; v < c.size; ++v)
            EXPECT_EQ(matrix->IsChosen(v),
                      Dumped(*matrix).find(" " + std::to_string(v)) != std::string::npos);
        // A second choice starts from nothing chosen and gives the same.
        matrix->SelectRelays();
        EXPECT_EQ(Dumped(*matrix), c.dump);
    }
}

TEST(VisibilityMatrixTest, AnswersOnlyInsideItsSize) {
    VisibilityMatrix matrix(3);
    const std::pair<int, int> outside[] = {{3, 0}, {0, 3}, {-1, 1}, {1, -1}, {3, 3}, {-1, -1}};
    for (const auto& [a, b] : outside)
        matrix.Set(a, b, 1);
    EXPECT_TRUE(matrix.Equals(VisibilityMatrix(3))) << "Set outside the size changed an entry";

    matrix.Set(2, 0, 7);
    EXPECT_EQ(matrix.Get(2, 0), 7);
    EXPECT_EQ(matrix.Get(0, 2), 7) << "kept symmetric";
    EXPECT_EQ(matrix.Get(1, 0), 0);
    for (const auto& [a, b] : outside)
        EXPECT_EQ(matrix.Get(a, b), 0);
    matrix.Set(2, 0, 0);
    EXPECT_TRUE(matrix.Equals(VisibilityMatrix(3)));

    matrix.SelectRelays();
    for (int v : {-1, 3, 1000})
        EXPECT_FALSE(matrix.IsChosen(v));
    VisibilityMatrix empty(0);
    empty.SelectRelays();
    EXPECT_EQ(empty.GetSize(), 0);
    for (int v : {-1, 0, 1})
        EXPECT_FALSE(empty.IsChosen(v));
    EXPECT_EQ(VisibilityMatrix(-5).GetSize(), 0);
}

TEST(VisibilityMatrixTest, EqualsComparesSizeAndEveryEntry) {
    const auto path = Graph(4, {{0, 1}, {1, 2}, {2, 3}});
    EXPECT_TRUE(path->Equals(*Graph(4, {{3, 2}, {2, 1}, {1, 0}})));
    EXPECT_FALSE(path->Equals(*Graph(4, {{0, 1}, {1, 2}})));
    EXPECT_FALSE(path->Equals(*Graph(5, {{0, 1}, {1, 2}, {2, 3}})));
    EXPECT_FALSE(path->Equals(*Graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 3}})));
    EXPECT_TRUE(VisibilityMatrix(0).Equals(VisibilityMatrix(0)));
    // The chosen flags are not part of it.
    const auto chosen = Graph(4, {{0, 1}, {1, 2}, {2, 3}});
    chosen->SelectRelays();
    EXPECT_TRUE(path->Equals(*chosen));
}

struct EntriesCase {
    const char* name;
    std::vector<GraphEntry> set;
    // Every other entry of the 6 × 6 matrix is 0; (a, b) and (b, a) read the same.
    std::vector<GraphEntry> held;
};

TEST(VisibilityMatrixTest, HoldsTheLastValueSetForEachPair) {
    const EntriesCase cases[] = {
        {"another value over a pair", {{0, 1, 5}, {1, 0, 9}, {2, 3, 1}}, {{1, 0, 9}, {3, 2, 1}}},
        {"0 removes a pair", {{0, 1, 5}, {4, 2, 1}, {1, 0, 0}}, {{4, 2, 1}}},
        {"0 on a pair never set", {{5, 3, 0}, {3, 5, 0}}, {}},
        {"a pair removed and set again", {{0, 1, 5}, {0, 1, 0}, {1, 0, 3}}, {{1, 0, 3}}},
        {"the diagonal", {{2, 2, 4}, {3, 3, 1}, {3, 3, 0}}, {{2, 2, 4}}},
        {"ids outside the size", {{-1, 0, 1}, {0, 6, 1}, {6, 6, 2}, {-1, -1, 3}}, {}},
    };
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matrix = MatrixOf({c.name, 6, c.set});
        for (int a = -1; a <= 6; ++a) {
            for (int b = -1; b <= 6; ++b) {
                std::uint8_t value = 0;
                for (const GraphEntry& e : c.held) {
                    if ((e.a == a && e.b == b) || (e.a == b && e.b == a))
                        value = e.value;
                }
                EXPECT_EQ(matrix->Get(a, b), value) << a << ", " << b;
            }
        }
        // The same entries set once each, in the other order, make an equal matrix.
        std::vector<GraphEntry> reversed(c.held.rbegin(), c.held.rend());
        EXPECT_TRUE(matrix->Equals(*MatrixOf({c.name, 6, reversed})));
        for (GraphEntry& e : reversed)
            e.value = static_cast<std::uint8_t>(e.value + 1);
        EXPECT_EQ(matrix->Equals(*MatrixOf({c.name, 6, reversed})), c.held.empty())
            << "other values";
        EXPECT_EQ(Dumped(*matrix), "0;\n");
    }
}

// More pairs than are ever kept waiting, set, overwritten and removed at random, against a map
// of what each pair should hold.
TEST(VisibilityMatrixTest, AnyOrderOfSetsGivesTheSameMatrix) {
    constexpr int kSize = 700;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> id(0, kSize - 1);
    std::map<std::pair<int, int>, std::uint8_t> model;
    VisibilityMatrix matrix(kSize);
    for (int step = 0; step < 300000; ++step) {
        const int a = id(random);
        const int b = step % 3 == 0 ? a : id(random);
        // Values of 0 half the time: most pairs set go again.
        const auto value = static_cast<std::uint8_t>(random() % 2 ? 0 : 1 + random() % 255);
        matrix.Set(a, b, value);
        model[{std::max(a, b), std::min(a, b)}] = value;
        if (step % 50000 == 0) {
            EXPECT_EQ(matrix.Get(a, b), value);
        }
    }
    std::vector<GraphEntry> kept;
    for (const auto& [pair, value] : model) {
        if (value != 0)
            kept.push_back({pair.second, pair.first, value});
    }
    std::shuffle(kept.begin(), kept.end(), random);
    const auto again = MatrixOf({"the pairs kept, once each", kSize, kept});
    EXPECT_TRUE(matrix.Equals(*again));
    EXPECT_TRUE(again->Equals(matrix));
    std::size_t wrong = 0;
    for (int a = 0; a < kSize; ++a) {
        for (int b = 0; b <= a; ++b) {
            const auto found = model.find({a, b});
            wrong += matrix.Get(b, a) != (found == model.end() ? 0 : found->second) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0u);
    kept.pop_back();
    EXPECT_FALSE(matrix.Equals(*MatrixOf({"one pair fewer", kSize, kept})));
}

// Graphs of every density, from a few edges to nearly complete, up to 250 vertices, with
// isolated vertices and entries on the diagonal, against the step-by-step choice: chosen by the
// matrix, and by each way of finding the sets.
TEST(VisibilityMatrixTest, ChoosesAsTheStepByStepChoiceOnGraphsOfEveryDensity) {
    std::mt19937 random(20240614);
    for (const double density : {0.001, 0.005, 0.02, 0.05, 0.1, 0.2, 0.35, 0.5, 0.7, 0.9, 0.98}) {
        const int sizes[] = {2 + static_cast<int>(random() % 62),
                             64 + static_cast<int>(random() % 150), 250};
        for (const int size : sizes) {
            const TestGraph graph = RandomGraph(random, size, density);
            SCOPED_TRACE(graph.name);
            const auto matrix = MatrixOf(graph);
            const std::string expected = StepByStepRelays(*matrix);
            EXPECT_TRUE(matrix->SelectRelays());
            EXPECT_EQ(Dumped(*matrix), expected);
            const GraphPairs pairs = PairsOf(graph);
            for (const RelaySets sets : {RelaySets::FromLists, RelaySets::FromBitRows})
                EXPECT_EQ(DumpOf(*ChooseRelays(pairs.InOrder(), sets, {})), expected);
        }
    }
}

// The same graphs on ids spread up to 16,383, in a matrix of 16,384, or moved up to its end:
// the vertices chosen are the same, on their new ids.
TEST(VisibilityMatrixTest, AGraphOnOtherIdsChoosesTheSameVerticesOnThem) {
    constexpr int kSize = 16384;
    std::mt19937 random(3);
    const TestGraph graphs[] = {RandomGraph(random, 120, 0.03), RandomGraph(random, 120, 0.3),
                                NearPoints(150, 200), Hubs(90, 3)};
    for (const TestGraph& graph : graphs) {
        const auto matrix = MatrixOf(graph);
        ASSERT_TRUE(matrix->SelectRelays());
        std::vector<int> spread(kSize);
        std::iota(spread.begin(), spread.end(), 0);
        std::shuffle(spread.begin() + 1, spread.end() - 1, random);
        spread.resize(static_cast<std::size_t>(graph.size - 1));
        spread.push_back(kSize - 1);
        std::sort(spread.begin(), spread.end());
        std::vector<int> moved(static_cast<std::size_t>(graph.size));
        std::iota(moved.begin(), moved.end(), kSize - graph.size);
        for (const std::vector<int>& ids : {spread, moved}) {
            const TestGraph far = Renumbered(graph, ids, kSize);
            SCOPED_TRACE(graph.name + " on ids " + std::to_string(ids.front()) + " to " +
                         std::to_string(ids.back()));
            std::vector<std::uint32_t> expected;
            for (int v = 0; v < graph.size; ++v) {
                if (matrix->IsChosen(v))
                    expected.push_back(
                        static_cast<std::uint32_t>(ids[static_cast<std::size_t>(v)]));
            }
            const auto farMatrix = MatrixOf(far);
            EXPECT_TRUE(farMatrix->SelectRelays());
            EXPECT_EQ(Dumped(*farMatrix), DumpOf(expected));
            const GraphPairs pairs = PairsOf(far);
            for (const RelaySets sets : {RelaySets::FromLists, RelaySets::FromBitRows})
                EXPECT_EQ(ChooseRelays(pairs.InOrder(), sets, {}), expected);
        }
    }
}

// A choice stopped on either way of finding the sets leaves the flags and the count of the last
// finished choice, made before the graph changed; a check that never answers true chooses as no
// check does.
TEST(VisibilityMatrixTest, AStoppedChoiceLeavesTheLastFinishedOne) {
    const TestGraph graphs[] = {Ring(3000), Hubs(300, 20)};
    const RelaySets ways[] = {RelaySets::FromLists, RelaySets::FromBitRows};
    for (std::size_t g = 0; g < std::size(graphs); ++g) {
        const TestGraph& graph = graphs[g];
        SCOPED_TRACE(graph.name);
        const GraphPairs pairs = PairsOf(graph);
        ASSERT_EQ(CheaperRelaySets(pairs.InOrder()), ways[g]);
        const std::string whole = DumpOf(*ChooseRelays(pairs.InOrder(), RelaySets::Cheaper, {}));
        // The last finished choice was made on a star around the last vertex, which this graph
        // does not choose.
        const int centre = graph.size - 1;
        const auto matrix = std::make_unique<VisibilityMatrix>(graph.size);
        for (int leaf = 0; leaf < centre; ++leaf)
            matrix->Set(leaf, centre, 1);
        ASSERT_TRUE(matrix->SelectRelays());
        const std::string last = Dumped(*matrix);
        ASSERT_EQ(last, "1; " + std::to_string(centre) + "\n");
        ASSERT_NE(whole, last);
        for (int leaf = 0; leaf < centre; ++leaf)
            matrix->Set(leaf, centre, 0);
        for (const GraphEntry& e : graph.entries)
            matrix->Set(e.a, e.b, e.value);

        int asked = 0;
        const auto counting = StopAfter(1 << 30, asked);
        ChooseRelays(pairs.InOrder(), RelaySets::Cheaper, counting);
        const int calls = asked;
        for (int k = 0; k < calls; k += std::max(1, calls / 10)) {
            EXPECT_FALSE(matrix->SelectRelays(StopAfter(k, asked))) << "after " << k << " looks";
            EXPECT_EQ(Dumped(*matrix), last) << "after " << k << " looks";
            EXPECT_TRUE(matrix->IsChosen(centre));
        }
        EXPECT_TRUE(matrix->SelectRelays(StopAfter(calls, asked)));
        EXPECT_EQ(Dumped(*matrix), whole);
    }
}

// Graphs of 0 to 60 vertices, sparse to dense, with entries of any nonzero value on and off the
// diagonal, against the step-by-step choice.
TEST(VisibilityMatrixTest, ChoosesAsTheStepByStepChoiceOnRandomGraphs) {
    std::mt19937 random(20240613);
    for (int round = 0; round < 300; ++round) {
        const int size = static_cast<int>(random() % 61);
        const double density = std::uniform_real_distribution<double>(0.02, 0.9)(random);
        std::bernoulli_distribution edge(density);
        VisibilityMatrix matrix(size);
        for (int a = 0; a < size; ++a) {
            for (int b = 0; b <= a; ++b) {
                if (edge(random))
                    matrix.Set(a, b, static_cast<std::uint8_t>(1 + random() % 255));
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(size) +
                     " vertices, density " + std::to_string(density));
        matrix.SelectRelays();
        ASSERT_EQ(Dumped(matrix), StepByStepRelays(matrix));
    }
}

// Points scattered over a square that see each other within a range, as vehicles and towns do:
// many vertices tie on their counts, so the order of the sets decides the choice.
TEST(VisibilityMatrixTest, ChoosesAsTheStepByStepChoiceOnGraphsOfNearPoints) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 1000);
    for (int round = 0; round < 40; ++round) {
        const int size = 30 + static_cast<int>(random() % 121);
        const double range = std::uniform_real_distribution<double>(80, 300)(random);
        std::vector<std::pair<double, double>> points(size);
        for (auto& [x, z] : points)
            x = coordinate(random), z = coordinate(random);
        VisibilityMatrix matrix(size);
        for (int a = 0; a < size; ++a) {
            for (int b = 0; b < a; ++b) {
                if (std::hypot(points[a].first - points[b].first,
                               points[a].second - points[b].second) < range)
                    matrix.Set(a, b, 1);
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(size) +
                     " vertices, range " + std::to_string(range));
        matrix.SelectRelays();
        ASSERT_EQ(Dumped(matrix), StepByStepRelays(matrix));
    }
}

// Every pair of leaves has the centre as its only common neighbour: about half a million sets,
// each of one vertex.
TEST(VisibilityMatrixTest, AStarOfAThousandChoosesItsCentre) {
    constexpr int kSize = 1000;
    VisibilityMatrix star(kSize);
    for (int leaf = 1; leaf < kSize; ++leaf)
        star.Set(0, leaf, 1);
    star.SelectRelays();
    EXPECT_EQ(Dumped(star), "1; 0\n");
}

} // namespace
