/*
 * Defines IndexSet's search and printing and IndexSetList's linking, which chains sets through
 * their own prev and next links; a set pushed in is released from its unique_ptr and deleted later
 * by Remove or Clear.
 */
#include "bench/index_set.h"

#include <algorithm>
#include <cstdio>

IndexSet::IndexSet(int capacity) {
    items_.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
}

bool IndexSet::Contains(int vertex) const {
    return std::find(items_.begin(), items_.end(), vertex) != items_.end();
}

void IndexSet::Print() const {
    std::printf("(");
    for (std::size_t i = 0; i < items_.size(); ++i)
        std::printf(i + 1 < items_.size() ? "%d," : "%d", items_[i]);
    std::printf(")");
}

void IndexSetList::PushFront(std::unique_ptr<IndexSet> set) {
    IndexSet* item = set.release();
    item->SetPrev(nullptr);
    item->SetNext(head_);
    if (head_)
        head_->SetPrev(item);
    head_ = item;
    ++count_;
}

void IndexSetList::Remove(IndexSet* set) {
    LinkedItem* prev = set->GetPrev();
    LinkedItem* next = set->GetNext();
    // A set with no previous link is the head, so the head moves on to its successor.
    if (prev)
        prev->SetNext(next);
    else
        head_ = static_cast<IndexSet*>(next);
    if (next)
        next->SetPrev(prev);
    delete set;
    --count_;
}

void IndexSetList::Clear() {
    for (IndexSet* set = head_; set;) {
        // The successor is read before the delete, while the set's link is still valid.
        IndexSet* next = GetNextSet(set);
        delete set;
        set = next;
    }
    head_ = nullptr;
    count_ = 0;
}
