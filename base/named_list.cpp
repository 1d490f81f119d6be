/*
 * Linear searches over the list's nodes by name, each stopping at the first match in list order;
 * removal tracks the predecessor that the base list needs to unlink.
 */
#include "base/named_list.h"

NamedItem* NamedList::FindByName(std::string_view name) const {
    for (ListNode* n = Head(); n; n = n->GetNext()) {
        auto* item = static_cast<NamedItem*>(n);
        if (item->GetName() == name)
            return item;
    }
    return nullptr;
}

void NamedList::RemoveByName(std::string_view name) {
    ListNode* prev = nullptr;
    for (ListNode* n = Head(); n; prev = n, n = n->GetNext()) {
        if (static_cast<NamedItem*>(n)->GetName() == name) {
            UnlinkAndDelete(prev, n);
            return;
        }
    }
}
