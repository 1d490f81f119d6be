#pragma once

// The program's own objects live in these intrusive lists: a list owns its nodes and deletes
// each one when it is removed, when the list is cleared and when the list is destroyed (a derived
// list may hand them elsewhere instead, through Dispose).

class ListNode {
public:
    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    virtual ~ListNode() = default;

    ListNode* GetNext() const { return next_; }
    void SetNext(ListNode* node) { next_ = node; }

private:
    ListNode* next_ = nullptr;
};

class NodeList {
public:
    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    virtual ~NodeList();

    // Links the node after the tail; the node must not be in another list.
    void Append(ListNode* node);
    // Links the node before the head.
    void Prepend(ListNode* node);
    // The head, remembered as the cursor for Next.
    ListNode* First();
    // The cursor's successor (the head when there is no cursor); null after the last node.
    ListNode* Next();
    // Unlinks and disposes of the node if (and only if) it is in this list.
    void Remove(ListNode* node);
    // Disposes of every node.
    void Clear();

    int Count() const { return count_; }
    ListNode* Head() const { return head_; }
    ListNode* Tail() const { return tail_; }

protected:
    // What becomes of a node that leaves the list: deleted here. A list that overrides it clears
    // itself in its own destructor, since the base destructor calls this version.
    virtual void Dispose(ListNode* node) { delete node; }
    // Unlinks the node after prev (or the head when prev is null) and disposes of it.
    void UnlinkAndDelete(ListNode* prev, ListNode* node);
    // Moves the node after prev to the head, keeping the count and the cursor; nothing when prev
    // is null (the node is the head already).
    void MoveToHead(ListNode* prev, ListNode* node);

private:
    int count_ = 0;
    ListNode* head_ = nullptr;
    ListNode* tail_ = nullptr;
    ListNode* cursor_ = nullptr;
};

// A list whose nodes are all of one class; adds typed access and nothing else.
template <class T, class Base = NodeList> class NodeListOf : public Base {
public:
    void Add(T* node) { Base::Append(node); }
    T* First() { return static_cast<T*>(Base::First()); }
    T* Next() { return static_cast<T*>(Base::Next()); }
    T* Head() const { return static_cast<T*>(Base::Head()); }
    static T* NextOf(const T* node) { return static_cast<T*>(node->GetNext()); }
};
