#pragma once

// The vertex sets of the relay choice as it was (relay_reference.h), one heap object each.

#include "protocol/linked_item.h"

#include <algorithm>
#include <memory>
#include <vector>

// A set of vertex numbers in order of insertion, with a cursor that hands them out one by one.
class IndexSet : public LinkedItem {
public:
    // Empty, with room reserved for capacity vertices (none below 0); the cursor at the start.
    explicit IndexSet(int capacity);

    // Appends the vertex; neither duplicates nor the capacity are checked (the set grows).
    void Push(int vertex) { items_.push_back(vertex); }
    int GetCount() const { return static_cast<int>(items_.size()); }
    // The first vertex, the cursor moved onto it; -1 for an empty set. Inline, as the reference
    // choice walks every set's vertices with it.
    int First() {
        cursor_ = 0;
        return items_.empty() ? -1 : items_[0];
    }
    // The vertex after the cursor, the cursor moved onto it; -1 past the last (the cursor stays
    // just past the last, however often asked).
    int Next() {
        cursor_ = std::min(cursor_ + 1, GetCount());
        return cursor_ < GetCount() ? items_[cursor_] : -1;
    }
    // Whether the set holds the vertex (a linear search).
    bool Contains(int vertex) const;
    // Writes "(1,2,3)" to the standard output: each vertex in order, "()" for an empty set.
    void Print() const override;

private:
    std::vector<int> items_;
    int cursor_ = 0;
};

// A doubly linked list of sets, built at the front through the sets' own links, which owns every
// set it holds.
class IndexSetList {
public:
    IndexSetList() = default;
    IndexSetList(const IndexSetList&) = delete;
    IndexSetList& operator=(const IndexSetList&) = delete;
    // Deletes every set still held.
    ~IndexSetList() { Clear(); }

    // The set becomes the head; the list owns it from now on.
    void PushFront(std::unique_ptr<IndexSet> set);
    // Unlinks and deletes a set of this list (never one of another list).
    void Remove(IndexSet* set);
    // Deletes every set; the list is empty afterwards.
    void Clear();
    int GetCount() const { return count_; }
    // The first set, or null; the others follow through GetNextSet.
    IndexSet* GetHead() const { return head_; }
    // The set after a set of this list, or null after the last.
    static IndexSet* GetNextSet(const IndexSet* set) {
        return static_cast<IndexSet*>(set->GetNext());
    }

private:
    int count_ = 0;
    IndexSet* head_ = nullptr;
};
