/*
 * Grows a flat pointer block by fixed steps and shifts items down on removal; the named array
 * scans it linearly and skips null slots.
 */
#include "base/ptr_array.h"

#include <algorithm>

void PtrArray::Push(ListNode* item) {
    if (count_ == capacity_) {
        const int newCapacity = capacity_ + kGrowthStep;
        // Example: the 51st Push finds count 50 equal to capacity 50 and copies the items into 100
        // slots.
        auto block = std::make_unique<ListNode*[]>(newCapacity); // value-initialised: all null
        std::copy(items_.get(), items_.get() + count_, block.get());
        items_ = std::move(block);
        capacity_ = newCapacity;
    }
    items_[count_++] = item;
}

ListNode* PtrArray::GetItem(int index) const {
    if (index < 0 || index >= count_)
        return nullptr;
    return items_[index];
}

void PtrArray::DeleteAll(bool deleteItems) {
    if (deleteItems) {
        for (int i = 0; i < count_; ++i)
            delete items_[i];
    }
    // Capacity returns to zero as well, so the next Push allocates 50 fresh slots.
    count_ = 0;
    capacity_ = 0;
    items_.reset();
}

void PtrArray::RemoveAt(int index) {
    // Callers pass an index that they found below Count. The vacated last slot is set to null.
    std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
    items_[--count_] = nullptr;
}

NamedItem* NamedArray::FindByName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        NamedItem* item = GetItem(i);
        if (item && item->GetName() == name)
            return item;
    }
    return nullptr;
}

bool NamedArray::RemoveByName(std::string_view name, bool deleteItem) {
    for (int i = 0; i < Count(); ++i) {
        NamedItem* item = GetItem(i);
        if (item && item->GetName() == name) {
            // Deleted while the pointer is still at hand, before its slot is shifted over.
            if (deleteItem)
                delete item;
            RemoveAt(i);
            return true;
        }
    }
    return false;
}
