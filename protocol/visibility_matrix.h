#pragma once

#include "protocol/graph_pairs.h"
#include "protocol/linked_item.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// Which pairs of vertices 0 to n - 1 (object ids) see each other, and the relays chosen among
// them: a few vertices through which every pair that cannot see each other, but has a common
// neighbour, can be connected. Made with its size and never resized; a matrix stands in no list.
// It reads as an n × n matrix of bytes but keeps only the pairs set to a value other than 0.
class VisibilityMatrix : public LinkedItem {
public:
    // No pair set, and n chosen flags, all 0 (a size below 0 counts as 0): n bytes, nothing
    // else per vertex. Throws std::bad_alloc when they cannot be had.
    explicit VisibilityMatrix(int size);

    // Sets entries (a, b) and (b, a) to value; nothing when a or b lies outside 0 to n - 1. Only
    // pairs set to a value other than 0 are kept, 12 bytes each; (a, a) is kept and read like any
    // pair, but is no edge for the choice. The pairs set since the matrix was last read (Get,
    // Equals, SelectRelays) wait, 12 bytes each, to be put in order with the others once they are
    // a quarter as many or 65,536, whichever is more.
    void Set(int a, int b, std::uint8_t value);
    // Entry (b, a); 0 when a or b lies outside 0 to n - 1 or the pair was never set or set to 0.
    std::uint8_t Get(int a, int b) const;
    // The same size and the same n × n entries, that is the same pairs with the same values (the
    // chosen flags not compared).
    bool Equals(const VisibilityMatrix& other) const;
    // Get, Equals and SelectRelays first put the pairs waiting in order (a sort of those pairs):
    // two threads may not read one matrix at once.

    // Chooses the relays greedily, starting again from none: for every pair (i, j), j < i, that
    // does not see each other, the set of its common neighbours; then, while a set is left, the
    // vertex counted in most of the sets left is chosen and every set that holds it goes. Ties go
    // to the first vertex to reach that count when the sets are counted from the last pair back
    // to the first, the pairs in order of the higher vertex and then the lower, the lowest vertex
    // first within a set.
    //
    // Only the m vertices with a neighbour other than themselves take part, numbered in ascending
    // order of their ids, which keeps the order of the pairs. The sets are found from the
    // neighbours' lists, with work and memory that follow the sum over the vertices of their
    // degree squared, or as rows of m bits, each set the bits its pair's rows share, with about
    // m³ / 128 word operations and m² / 4 bytes: whichever the degrees say takes less time, the
    // lists only where they take no more memory than the rows would or under 32 MB. Measured at
    // a thousand ids: under 1 MB where 64 vertices see all others, which see nothing else, 2.3 MB
    // for two halves of 500 that see only each other, 6 MB for a star; a ring of 16,000 ids that
    // each see the next two takes about 4 ms and 2 MB.
    //
    // Asks stopRequested, when given, as each phase begins and every 65,536 steps of work (well
    // under a millisecond), and stops as soon as it answers true: then returns false and leaves
    // the chosen flags and count as they were. Returns true once the choice is made. Throws
    // std::bad_alloc when its memory cannot be had, the flags left as they were.
    bool SelectRelays(const std::function<bool()>& stopRequested = {});

    int GetSize() const { return size_; }
    // Whether the last finished SelectRelays chose the vertex; false outside 0 to n - 1 and
    // before the first choice.
    bool IsChosen(int vertex) const;
    // Writes the chosen count and a semicolon, a blank and the vertex for each chosen vertex in
    // ascending order, and a line break: "2; 1 2\n", or "0;\n" with nothing chosen.
    void Dump(std::FILE* file) const;
    // A matrix prints nothing.
    void Print() const override {}

private:
    bool Contains(int vertex) const { return vertex >= 0 && vertex < size_; }

    int size_ = 0;
    GraphPairs pairs_;
    int chosenCount_ = 0;
    std::vector<std::uint8_t> chosen_;
};
