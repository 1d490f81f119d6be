// The visibility matrix and its relay choice.
#include "protocol/visibility_matrix.h"

#include <cmath>
#include <cstdio>
#include <memory>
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

// What Dump writes.
std::string Dumped(const VisibilityMatrix& matrix) {
    std::FILE* file = std::tmpfile();
    matrix.Dump(file);
    std::rewind(file);
    std::string text;
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// The relay choice written out step by step from the rule that SelectRelays states in its header,
// for comparison only: sets of room n in a list built at the front, the counts walked from the
// head, the sets holding the best vertex removed. Returns the chosen flags and count as Dump
// writes them.
std::string StepByStepRelays(const VisibilityMatrix& m) {
    struct Set {
        std::unique_ptr<int[]> items;
        int count = 0;
        Set* prev = nullptr;
        Set* next = nullptr;
    };
    const int n = m.GetSize();
    Set* head = nullptr;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            // Get(a, b) answers entry (b, a).
            if (m.Get(j, i) != 0)
                continue;
            auto* s = new Set{std::make_unique<int[]>(n)};
            for (int k = 0; k < n; ++k) {
                if (k != i && k != j && m.Get(j, k) != 0 && m.Get(k, i) != 0)
                    s->items[s->count++] = k;
            }
            if (s->count == 0) {
                delete s;
                continue;
            }
            s->next = head;
            if (head)
                head->prev = s;
            head = s;
        }
    }
    std::vector<int> chosen(n, 0);
    int chosenCount = 0;
    std::vector<int> counts(n);
    while (head) {
        for (int& c : counts)
            c = 0;
        int best = 0;
        int bestCount = -1;
        for (Set* s = head; s; s = s->next) {
            for (int p = 0; p < s->count; ++p) {
                const int v = s->items[p];
                counts[v] = counts[v] + 1;
                if (counts[v] > bestCount) {
                    best = v;
                    bestCount = counts[v];
                }
            }
        }
        chosen[best] = 1;
        ++chosenCount;
        for (Set* s = head; s;) {
            Set* next = s->next;
            bool holds = false;
            for (int p = 0; p < s->count; ++p)
                holds = holds || s->items[p] == best;
            if (holds) {
                if (s->prev)
                    s->prev->next = s->next;
                else
                    head = s->next;
                if (s->next)
                    s->next->prev = s->prev;
                delete s;
            }
            s = next;
        }
    }
    std::string text = std::to_string(chosenCount) + ";";
    for (int v = 0; v < n; ++v) {
        if (chosen[v])
            text += " " + std::to_string(v);
    }
    return text + "\n";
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
