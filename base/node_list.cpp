/*
 * Keeps a singly linked chain with a head, a tail, a count and a cursor. Every removal goes
 * through UnlinkAndDelete, which patches all four before Dispose hands the node off.
 */
#include "base/node_list.h"

NodeList::~NodeList() {
    Clear();
}

void NodeList::Append(ListNode* node) {
    // Cleared first because the node becomes the new tail and must end the chain.
    node->SetNext(nullptr);
    if (tail_)
        tail_->SetNext(node);
    else
        head_ = node;
    tail_ = node;
    ++count_;
}

void NodeList::Prepend(ListNode* node) {
    node->SetNext(head_);
    head_ = node;
    if (!tail_)
        tail_ = node;
    ++count_;
}

ListNode* NodeList::First() {
    cursor_ = head_;
    return cursor_;
}

ListNode* NodeList::Next() {
    // With no cursor, as after First on an empty list or after the cursor's node was removed, the
    // walk restarts at the head.
    cursor_ = cursor_ ? cursor_->GetNext() : head_;
    return cursor_;
}

void NodeList::Remove(ListNode* node) {
    ListNode* prev = nullptr;
    for (ListNode* n = head_; n; prev = n, n = n->GetNext()) {
        if (n == node) {
            UnlinkAndDelete(prev, n);
            return;
        }
    }
}

void NodeList::UnlinkAndDelete(ListNode* prev, ListNode* node) {
    if (prev)
        prev->SetNext(node->GetNext());
    else
        head_ = node->GetNext();
    if (tail_ == node)
        tail_ = prev;
    if (cursor_ == node)
        cursor_ = nullptr;
    --count_;
    Dispose(node);
}

void NodeList::MoveToHead(ListNode* prev, ListNode* node) {
    if (!prev)
        return;
    prev->SetNext(node->GetNext());
    if (tail_ == node)
        tail_ = prev;
    node->SetNext(head_);
    head_ = node;
}

void NodeList::Clear() {
    ListNode* n = head_;
    while (n) {
        ListNode* next = n->GetNext();
        Dispose(n);
        n = next;
    }
    count_ = 0;
    // The nodes are disposed already, so no pointer may keep them.
    head_ = tail_ = cursor_ = nullptr;
}
