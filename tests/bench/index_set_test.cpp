// The vertex sets and the set list of the relay choice as it was, which relay_bench times.
#include "bench/index_set.h"

#include "tests/protocol/console_capture.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(IndexSetTest, HandsOutItsVerticesInOrderOfInsertion) {
    IndexSet set(2);
    EXPECT_EQ(set.First(), -1);
    EXPECT_EQ(set.Next(), -1);
    for (int v : {5, 3, 5, 9})
        set.Push(v); // beyond its room, and a duplicate
    EXPECT_EQ(set.GetCount(), 4);
    std::vector<int> walked;
    for (int v = set.First(); v >= 0; v = set.Next())
        walked.push_back(v);
    EXPECT_EQ(walked, (std::vector<int>{5, 3, 5, 9}));
    EXPECT_EQ(set.Next(), -1) << "stays past the last";
    EXPECT_EQ(set.First(), 5) << "starts again";
    EXPECT_EQ(set.Next(), 3);
    EXPECT_TRUE(set.Contains(9));
    EXPECT_FALSE(set.Contains(4));
}

TEST(IndexSetTest, PrintsItsVerticesInParentheses) {
    const std::vector<int> sets[] = {{}, {7}, {1, 2, 3}, {-1, 40}};
    const char* printed[] = {"()", "(7)", "(1,2,3)", "(-1,40)"};
    for (std::size_t i = 0; i < std::size(sets); ++i) {
        IndexSet set(0);
        for (int v : sets[i])
            set.Push(v);
        ConsoleCapture console;
        set.Print();
        EXPECT_EQ(console.Text(), printed[i]);
    }
}

// The sets of a list, followed from the head through the next links and checked back through the
// previous links.
std::vector<int> FirstVertices(const IndexSetList& list) {
    std::vector<int> firsts;
    const IndexSet* prev = nullptr;
    for (IndexSet* set = list.GetHead(); set; set = IndexSetList::GetNextSet(set)) {
        EXPECT_EQ(set->GetPrev(), prev);
        firsts.push_back(set->First());
        prev = set;
    }
    EXPECT_EQ(static_cast<int>(firsts.size()), list.GetCount());
    return firsts;
}

TEST(IndexSetListTest, KeepsItsLinksThroughPushesAndRemovals) {
    IndexSetList list;
    EXPECT_EQ(list.GetHead(), nullptr);
    std::vector<IndexSet*> sets;
    for (int v = 0; v < 5; ++v) {
        auto set = std::make_unique<IndexSet>(1);
        set->Push(v);
        sets.push_back(set.get());
        list.PushFront(std::move(set));
    }
    EXPECT_EQ(FirstVertices(list), (std::vector<int>{4, 3, 2, 1, 0}));

    list.Remove(sets[2]); // inside
    EXPECT_EQ(FirstVertices(list), (std::vector<int>{4, 3, 1, 0}));
    list.Remove(sets[4]); // the head
    EXPECT_EQ(FirstVertices(list), (std::vector<int>{3, 1, 0}));
    list.Remove(sets[0]); // the last
    EXPECT_EQ(FirstVertices(list), (std::vector<int>{3, 1}));

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    // Usable again after a clear; what it still holds goes with it.
    list.PushFront(std::make_unique<IndexSet>(0));
    EXPECT_EQ(list.GetCount(), 1);
}

} // namespace
