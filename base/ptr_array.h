#pragma once

#include "base/named_list.h"

#include <memory>
#include <string_view>

// A growable array of node pointers that grows 50 slots at a time. It owns its items only when
// told to (DeleteAll(true)); destroying it frees the slots but not the items.
class PtrArray {
public:
    static constexpr int kGrowthStep = 50;

    PtrArray() = default;
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;
    virtual ~PtrArray() = default;

    // Appends the item (null is accepted).
    void Push(ListNode* item);
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // The item at the index, or null when the index is out of range.
    ListNode* GetItem(int index) const;
    // Deletes the items when asked, then empties the array and frees its slots.
    void DeleteAll(bool deleteItems);

protected:
    // Removes the slot at the index, moving later items down by one.
    void RemoveAt(int index);

private:
    int count_ = 0;
    int capacity_ = 0;
    std::unique_ptr<ListNode*[]> items_;
};

// An array of named items with lookups by name.
class NamedArray : public PtrArray {
public:
    void Add(NamedItem* item) { Push(item); }
    NamedItem* GetItem(int index) const {
        return static_cast<NamedItem*>(PtrArray::GetItem(index));
    }
    // The first non-null item of that name, or null.
    NamedItem* FindByName(std::string_view name) const;
    // Removes the first item of that name (deleting it when asked), keeping the order of the
    // others; false when no item has that name.
    bool RemoveByName(std::string_view name, bool deleteItem);
};

// A named array whose items are all of one class.
template <class T> class NamedArrayOf : public NamedArray {
public:
    void Add(T* item) { NamedArray::Add(item); }
    T* GetItem(int index) const { return static_cast<T*>(NamedArray::GetItem(index)); }
    T* Find(std::string_view name) const { return static_cast<T*>(FindByName(name)); }
};

// A pointer array whose items are all of one class.
template <class T> class PtrArrayOf : public PtrArray {
public:
    void Push(T* item) { PtrArray::Push(item); }
    T* GetItem(int index) const { return static_cast<T*>(PtrArray::GetItem(index)); }
};
