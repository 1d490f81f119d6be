/*
 * Tests the program's containers: NamedList, a linked list that deletes each node it removes or
 * clears, and the arrays PtrArray and NamedArrayOf, which delete their items only when asked.
 * Probe records each deletion by name, so the tests can check which nodes were deleted, in what
 * order and how many times. NamedList walks its nodes through First, GetNext and its own Next
 * cursor.
 */
#include "base/ptr_array.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A named node that records its own deletion.
struct Probe : NamedItem {
    Probe(std::string_view name, std::vector<std::string>* deleted)
        : NamedItem(name), deleted(deleted) {}
    // A null vector means the deletion goes unrecorded, for probes whose deletion the test does
    // not check.
    ~Probe() override {
        if (deleted)
            deleted->push_back(GetName());
    }
    // Set to null before a stack probe goes out of scope, so its own destruction is left out of
    // the record.
    std::vector<std::string>* deleted;
};

// Each node is cast to NamedItem, so it holds only for lists whose nodes are all named items.
std::vector<std::string> Names(NamedList& list) {
    std::vector<std::string> names;
    for (ListNode* n = list.First(); n; n = n->GetNext())
        names.push_back(static_cast<NamedItem*>(n)->GetName());
    return names;
}

// Remove of a node the list never held and Clear on an empty list must change nothing and delete
// nothing.
TEST(NodeList, EmptyListIsHarmless) {
    std::vector<std::string> deleted;
    NamedList list;
    Probe foreign("x", &deleted);
    EXPECT_EQ(list.First(), nullptr);
    list.Remove(&foreign);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(deleted.empty());
}

// Remove deletes the node it takes out, and Add appends after the new tail b, not after the
// deleted c. Removing the rest empties Head, Tail and Count together.
TEST(NodeList, RemovingTheTailMakesItsPredecessorTheTail) {
    std::vector<std::string> deleted;
    NamedList list;
    auto* a = new Probe("a", &deleted);
    auto* b = new Probe("b", &deleted);
    auto* c = new Probe("c", &deleted);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    list.Remove(c);
    EXPECT_EQ(list.Tail(), b);
    EXPECT_EQ(deleted, std::vector<std::string>{"c"});
    list.Add(new Probe("d", &deleted));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(list.Count(), 3);

    list.Remove(a);
    list.Remove(b);
    list.Remove(list.Head());
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(deleted, (std::vector<std::string>{"c", "a", "b", "d"}));
}

// Remove matches by address, so a stack node with a listed name is neither unlinked nor deleted.
TEST(NodeList, RemoveOfAForeignNodeChangesNothing) {
    std::vector<std::string> deleted;
    NamedList list;
    list.Add(new Probe("a", &deleted));
    Probe foreign("a", &deleted);
    list.Remove(&foreign);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(deleted.empty());
}

TEST(NodeList, RemoveTakesOutTheGivenNodeNotItsNamesake) {
    std::vector<std::string> deleted;
    NamedList list;
    auto* first = new Probe("same", &deleted);
    auto* second = new Probe("same", &deleted);
    list.Add(first);
    list.Add(second);
    list.Remove(second);
    EXPECT_EQ(list.FindByName("same"), first);
    EXPECT_EQ(list.Count(), 1);
}

// After First returns a and a is removed, the next call to Next must not step from the deleted
// node; it returns b, now the head.
TEST(NodeList, NextWalksOnAndForgetsARemovedCursor) {
    NamedList list;
    auto* a = new Probe("a", nullptr);
    auto* b = new Probe("b", nullptr);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.Next(), a); // no cursor yet: starts at the head
    EXPECT_EQ(list.Next(), b);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.First(), a);
    list.Remove(a);
    EXPECT_EQ(list.Next(), b);
}

// Clear deletes both nodes and leaves the list usable; the destructor then deletes only c, so each
// name is recorded once.
TEST(NodeList, DestructorAndClearDeleteEveryNodeOnce) {
    std::vector<std::string> deleted;
    {
        NamedList list;
        list.Add(new Probe("a", &deleted));
        list.Add(new Probe("b", &deleted));
        list.Clear();
        EXPECT_EQ(deleted.size(), 2u);
        list.Add(new Probe("c", &deleted));
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b", "c"}));
}

// Names match exactly and by case, an empty name is a valid key, and RemoveByName removes and
// deletes only the first match, doing nothing for an unknown name.
TEST(NamedList, LookupIsExactAndFindsTheFirstOfDuplicates) {
    std::vector<std::string> deleted;
    NamedList list;
    auto* first = new Probe("Car", &deleted);
    auto* second = new Probe("Car", &deleted);
    auto* empty = new Probe("", &deleted);
    list.Add(first);
    list.Add(second);
    list.Add(empty);
    EXPECT_EQ(list.FindByName("Car"), first);
    EXPECT_EQ(list.FindByName("car"), nullptr);
    EXPECT_EQ(list.FindByName(""), empty);

    list.RemoveByName("Car");
    EXPECT_EQ(list.FindByName("Car"), second);
    EXPECT_EQ(deleted, std::vector<std::string>{"Car"});
    list.RemoveByName("nobody");
    EXPECT_EQ(list.Count(), 2);
    list.RemoveByName("");
    EXPECT_EQ(list.Tail(), second);
}

// Both negative and past-the-end indices give null; 1 is already past the end with one item.
TEST(PtrArray, GetItemOutOfRangeIsNull) {
    PtrArray array;
    Probe item("a", nullptr);
    array.Push(&item);
    EXPECT_EQ(array.GetItem(0), &item);
    for (int index : {-1, 1, 1 << 30})
        EXPECT_EQ(array.GetItem(index), nullptr) << index;
}

// Capacity grows in steps of 50: the first push goes from 0 to 50, and the 51st from 50 to 100,
// with every earlier pointer kept in place.
TEST(PtrArray, GrowsFiftySlotsAtATimeKeepingItems) {
    std::vector<std::unique_ptr<Probe>> items;
    for (int i = 0; i < 51; ++i)
        items.push_back(std::make_unique<Probe>(std::to_string(i), nullptr));
    PtrArray array;
    array.Push(items[0].get());
    EXPECT_EQ(array.Capacity(), 50);
    for (int i = 1; i < 50; ++i)
        array.Push(items[i].get());
    EXPECT_EQ(array.Capacity(), 50);
    array.Push(items[50].get());
    EXPECT_EQ(array.Capacity(), 100);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(array.GetItem(i), items[i].get());
}

// DeleteAll(false) empties the array and frees its slots, so capacity drops to 0, without deleting
// items. DeleteAll(true) deletes each non-null item and passes over null slots.
TEST(PtrArray, DeleteAllWithAndWithoutItems) {
    std::vector<std::string> deleted;
    Probe kept("kept", &deleted);
    PtrArray array;
    array.Push(&kept);
    array.Push(nullptr);
    array.DeleteAll(false);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    array.Push(new Probe("owned", &deleted));
    EXPECT_EQ(array.Capacity(), 50);
    array.Push(nullptr);
    array.DeleteAll(true);
    EXPECT_EQ(deleted, std::vector<std::string>{"owned"});
    kept.deleted = nullptr;
}

// Removing shifts later items down, keeping their order; the null slot at 0 is skipped by the name
// search, and a second removal of the same name reports false.
TEST(NamedArray, RemoveByNameKeepsOrderAndSkipsNullSlots) {
    std::vector<std::string> deleted;
    NamedArrayOf<Probe> array;
    Probe a("a", &deleted), b("b", &deleted), c("c", &deleted);
    array.Push(nullptr);
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    EXPECT_TRUE(array.RemoveByName("b", false));
    EXPECT_EQ(array.GetItem(0), nullptr);
    EXPECT_EQ(array.GetItem(1), &a);
    EXPECT_EQ(array.GetItem(2), &c);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_FALSE(array.RemoveByName("b", false));
    EXPECT_EQ(array.Find("c"), &c);
    EXPECT_TRUE(deleted.empty());
    array.Add(new Probe("owned", &deleted));
    EXPECT_TRUE(array.RemoveByName("owned", true));
    EXPECT_EQ(deleted, std::vector<std::string>{"owned"});
    a.deleted = b.deleted = c.deleted = nullptr;
}

} // namespace
