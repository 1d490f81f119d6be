/*
 * Builds test graphs as lists of entries, turns them into a VisibilityMatrix or GraphPairs, and
 * adds helpers for stop checks and dump text. StepByStepRelays is a slow greedy reference for the
 * relay choice. For each pair that does not see each other, it collects the vertices that see both
 * ends. It then keeps choosing the vertex held by the most sets and drops every set holding it. It
 * writes its result in the same text form as DumpOf, so tests can compare strings.
 */
#include "tests/protocol/relay_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TestGraph RandomGraph(std::mt19937& random, int size, double density) {
    TestGraph graph{"random " + std::to_string(size) + " at " + std::to_string(density), size, {}};
    std::bernoulli_distribution edge(density);
    std::bernoulli_distribution tenth(0.1);
    std::uniform_int_distribution<int> value(1, 255);
    // Vertices flagged here get no edge to any other vertex, though the loop below may still give
    // them a diagonal entry.
    std::vector<bool> alone(static_cast<std::size_t>(size));
    for (int v = 0; v < size; ++v)
        alone[v] = tenth(random);
    for (int a = 0; a < size; ++a) {
        if (tenth(random))
            graph.entries.push_back({a, a, static_cast<std::uint8_t>(value(random))});
        for (int b = 0; b < a; ++b) {
            if (!alone[a] && !alone[b] && edge(random))
                graph.entries.push_back({a, b, static_cast<std::uint8_t>(value(random))});
        }
    }
    // Shuffling and then swapping ends at random makes both the entry order and the orientation of
    // each pair depend on the generator's state.
    std::shuffle(graph.entries.begin(), graph.entries.end(), random);
    for (GraphEntry& entry : graph.entries) {
        if (random() % 2)
            std::swap(entry.a, entry.b);
    }
    return graph;
}

TestGraph NearPoints(int size, double range) {
    // Seeded with the size, so the same size always gives the same points and the same graph.
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::vector<std::pair<double, double>> points(static_cast<std::size_t>(size));
    for (auto& [x, z] : points)
        x = coordinate(random), z = coordinate(random);
    TestGraph graph{"near points, " + std::to_string(size), size, {}};
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < a; ++b) {
            // The distance must be strictly less than the range, so two points exactly at the
            // range see no edge.
            if (std::hypot(points[a].first - points[b].first, points[a].second - points[b].second) <
                range)
                graph.entries.push_back({a, b, 1});
        }
    }
    return graph;
}

TestGraph Hubs(int size, int hubs) {
    TestGraph graph{std::to_string(hubs) + " hubs of " + std::to_string(size), size, {}};
    // Each hub links to every higher vertex, hubs included. For example, size 4 with 2 hubs gives
    // (0,1), (0,2), (0,3), (1,2) and (1,3).
    for (int hub = 0; hub < hubs; ++hub) {
        for (int other = hub + 1; other < size; ++other)
            graph.entries.push_back({hub, other, 1});
    }
    return graph;
}

TestGraph Ring(int size) {
    TestGraph graph{"ring of " + std::to_string(size), size, {}};
    for (int a = 0; a < size; ++a) {
        // Wraps around the end: with size 5, vertex 4 links to 0 and 1. With size 2, (a + 2) %
        // size is a itself, which gives a diagonal entry.
        graph.entries.push_back({a, (a + 1) % size, 1});
        graph.entries.push_back({a, (a + 2) % size, 1});
    }
    return graph;
}

// ids must have an element for every vertex the entries use; values and entry order are kept.
TestGraph Renumbered(const TestGraph& graph, const std::vector<int>& ids, int size) {
    TestGraph moved{graph.name + ", renumbered", size, graph.entries};
    for (GraphEntry& entry : moved.entries) {
        entry.a = ids[static_cast<std::size_t>(entry.a)];
        entry.b = ids[static_cast<std::size_t>(entry.b)];
    }
    return moved;
}

std::unique_ptr<VisibilityMatrix> MatrixOf(const TestGraph& graph) {
    auto matrix = std::make_unique<VisibilityMatrix>(graph.size);
    for (const GraphEntry& entry : graph.entries)
        matrix->Set(entry.a, entry.b, entry.value);
    return matrix;
}

GraphPairs PairsOf(const TestGraph& graph) {
    GraphPairs pairs;
    for (const GraphEntry& entry : graph.entries)
        pairs.Set(static_cast<std::uint32_t>(entry.a), static_cast<std::uint32_t>(entry.b),
                  entry.value);
    return pairs;
}

std::function<bool()> StopAfter(int calls, int& asked) {
    // The lambda holds asked by reference, so the int must outlive the returned function. With
    // calls 2, the third call is the first to return true.
    asked = 0;
    return [calls, &asked] { return ++asked > calls; };
}

std::string Dumped(const VisibilityMatrix& matrix) {
    std::FILE* file = std::tmpfile();
    matrix.Dump(file);
    // Dump leaves the position at the end, so rewinding is needed before reading the text back.
    std::rewind(file);
    std::string text;
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

std::string DumpOf(const std::vector<std::uint32_t>& chosen) {
    // For example, {3, 7} gives "2; 3 7\n".
    std::string text = std::to_string(chosen.size()) + ";";
    for (const std::uint32_t v : chosen)
        text += " " + std::to_string(v);
    return text + "\n";
}

std::string StepByStepRelays(const VisibilityMatrix& m) {
    struct Set {
        std::unique_ptr<int[]> items;
        int count = 0;
        Set* prev = nullptr;
        Set* next = nullptr;
    };
    const int n = m.GetSize();
    // Entry (r, c) of the matrix, read once: Get(a, b) answers entry (b, a).
    std::vector<std::uint8_t> entry(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            entry[static_cast<std::size_t>(r) * n + c] = m.Get(c, r);
    }
    const auto sees = [&](int r, int c) { return entry[static_cast<std::size_t>(r) * n + c] != 0; };
    Set* head = nullptr;
    std::vector<int> common(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            // Only j < i is visited, so each unordered pair is considered once and the diagonal
            // never is.
            if (sees(i, j))
                continue;
            int count = 0;
            for (int k = 0; k < n; ++k) {
                // k is common when k sees j and i sees k, reading entries as (row, column).
                if (k != i && k != j && sees(k, j) && sees(i, k))
                    common[count++] = k;
            }
            if (count == 0)
                continue;
            // Each set is pushed at the front, so the list runs from the last pair found back to
            // the first.
            auto* s = new Set{std::make_unique<int[]>(count), count};
            std::copy_n(common.begin(), count, s->items.get());
            s->next = head;
            if (head)
                head->prev = s;
            head = s;
        }
    }
    std::vector<int> chosen(static_cast<std::size_t>(n), 0);
    int chosenCount = 0;
    std::vector<int> counts(static_cast<std::size_t>(n));
    while (head) {
        std::fill(counts.begin(), counts.end(), 0);
        int best = 0;
        // A strict comparison keeps the first vertex to reach a count. For example, with head {1,
        // 2} followed by {2}, vertex 1 leads at 1 and vertex 2 takes over at 2.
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
        // Best lies in at least one set, so each round removes a set and the loop ends; next is
        // saved before the delete.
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
    // Walking the flags lists the chosen vertices in ascending order, as DumpOf expects.
    std::string text = std::to_string(chosenCount) + ";";
    for (int v = 0; v < n; ++v) {
        if (chosen[v])
            text += " " + std::to_string(v);
    }
    return text + "\n";
}
