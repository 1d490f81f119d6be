#pragma once

#include "protocol/linked_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

class NeighbourSets;

// Which pairs of vertices 0 to n - 1 (object ids) see each other, and the relays chosen among
// them: a few vertices through which every pair that cannot see each other, but has a common
// neighbour, can be connected. Made empty with its size and never resized; a matrix stands in no
// list.
class VisibilityMatrix : public LinkedItem {
public:
    // n × n entries and n chosen flags, all 0 (a size below 0 counts as 0). The entries are
    // untouched zero pages until written, so a large, sparse graph costs memory only where it has
    // edges. Throws std::bad_alloc when they cannot be had.
    explicit VisibilityMatrix(int size);

    // Sets entries (a, b) and (b, a) to value; nothing when a or b lies outside 0 to n - 1.
    void Set(int a, int b, std::uint8_t value);
    // Entry (b, a); 0 when a or b lies outside 0 to n - 1.
    std::uint8_t Get(int a, int b) const;
    // The same size and the same n × n entries, byte for byte (the chosen flags not compared).
    bool Equals(const VisibilityMatrix& other) const;

    // Chooses the relays greedily, starting again from none: for every pair that does not see
    // each other, the set of its common neighbours; then, while a set is left, the vertex counted
    // in most of the sets left (ties: the first to reach that count, counting the sets from the
    // last pair visited back to the first) is chosen and every set that holds it goes. Finding the
    // sets takes n³ / 64 word operations; each choice walks the rows of the chosen vertex's
    // neighbours and what its removed sets hold, a word of 64 vertices at a time for a set kept
    // as a bit row. Memory: the sets in one block, each as a list of 2 bytes per vertex or a row
    // of n bits, whichever is smaller, and 8 bytes per set beside it; a few rows of n² bits. At a
    // thousand vertices: 61 MB where 64 vertices see all others, which see nothing else (the most
    // sets in the largest form of the graphs tried), 35 MB for two halves of 500 that see only
    // each other, 7 MB for a star. Throws std::bad_alloc when that cannot be had.
    void SelectRelays();

    int GetSize() const { return size_; }
    // Whether the last SelectRelays chose the vertex; false outside 0 to n - 1 and before the
    // first choice.
    bool IsChosen(int vertex) const;
    // Writes the chosen count and a semicolon, a blank and the vertex for each chosen vertex in
    // ascending order, and a line break: "2; 1 2\n", or "0;\n" with nothing chosen.
    void Dump(std::FILE* file) const;
    // A matrix prints nothing.
    void Print() const override {}

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* block) const { std::free(block); }
    };

    // The choice over the sets of the graph given as rows of bits: the chosen flags and count.
    void ChooseGreedily(const std::vector<std::uint64_t>& rows, const NeighbourSets& sets);
    bool Contains(int vertex) const { return vertex >= 0 && vertex < size_; }
    // Entry (row, column) of two vertices inside the matrix; computed in size_t, since n × n
    // leaves 32 bits from n = 46,341 on.
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(column);
    }

    int size_ = 0;
    std::unique_ptr<std::uint8_t[], FreeDeleter> entries_;
    int chosenCount_ = 0;
    std::vector<std::uint8_t> chosen_;
};
