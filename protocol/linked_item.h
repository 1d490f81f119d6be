#pragma once

// An item of a doubly linked list whose links live in the item itself, so a list costs no
// allocation of its own. The item neither owns nor follows its links: the list that holds it does.
class LinkedItem {
public:
    LinkedItem() = default;
    LinkedItem(const LinkedItem&) = delete;
    LinkedItem& operator=(const LinkedItem&) = delete;
    virtual ~LinkedItem() = default;

    // The neighbours in the list that holds the item; null at either end and outside any list.
    LinkedItem* GetPrev() const { return prev_; }
    LinkedItem* GetNext() const { return next_; }
    // Sets one link; never touches the neighbour's links.
    void SetPrev(LinkedItem* item) { prev_ = item; }
    void SetNext(LinkedItem* item) { next_ = item; }

    // Writes the item to the standard output, as the kind of item sees fit.
    virtual void Print() const = 0;

private:
    LinkedItem* prev_ = nullptr;
    LinkedItem* next_ = nullptr;
};
