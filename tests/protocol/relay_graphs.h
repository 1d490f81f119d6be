#pragma once

// Graphs for the tests of the relay choice, and the choice written out step by step from the
// rule that VisibilityMatrix::SelectRelays states in its header, to check it against.

#include "protocol/graph_pairs.h"
#include "protocol/visibility_matrix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct GraphEntry {
    int a;
    int b;
    std::uint8_t value;
};

// A graph as the entries set on a matrix of its size, in order.
struct TestGraph {
    std::string name;
    int size = 0;
    std::vector<GraphEntry> entries;
};

// Each pair of vertices sees each other with the chance given, with any value but 0, except for
// about a tenth of the vertices, which see no other; about a tenth of the vertices are set on
// the diagonal too. The entries come in random order.
TestGraph RandomGraph(std::mt19937& random, int size, double density);

// Points scattered over a square of 1,000 units that see each other within the range, as
// vehicles and towns do.
TestGraph NearPoints(int size, double range);
// Vertices 0 to hubs - 1 see every vertex, and no other pair sees each other.
TestGraph Hubs(int size, int hubs);
// Each vertex sees the next two, the last ones those at the start.
TestGraph Ring(int size);

// The same graph on the ids given for its vertices 0 to size - 1, in a matrix of the new size.
TestGraph Renumbered(const TestGraph& graph, const std::vector<int>& ids, int size);

std::unique_ptr<VisibilityMatrix> MatrixOf(const TestGraph& graph);
GraphPairs PairsOf(const TestGraph& graph);

// A check that answers true once it has been asked more than `calls` times; asked counts.
std::function<bool()> StopAfter(int calls, int& asked);

// What Dump writes.
std::string Dumped(const VisibilityMatrix& matrix);
// "count; v v v\n" as Dump writes it, for the vertices chosen in ascending order.
std::string DumpOf(const std::vector<std::uint32_t>& chosen);

// The relay choice step by step: the sets in a list built at the front, the counts walked
// from the head, the sets holding the best vertex removed. Returns the chosen flags and count as
// Dump writes them.
std::string StepByStepRelays(const VisibilityMatrix& matrix);
