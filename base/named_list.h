#pragma once

#include "base/node_list.h"

#include <string>
#include <string_view>

// A list node that owns a copy of its name.
class NamedItem : public ListNode {
public:
    explicit NamedItem(std::string_view name) : name_(name) {}

    const std::string& GetName() const { return name_; }
    NamedItem* GetNext() const { return static_cast<NamedItem*>(ListNode::GetNext()); }
    void SetNext(NamedItem* item) { ListNode::SetNext(item); }

private:
    std::string name_;
};

// A list of named items; names compare byte for byte and need not be unique: lookups find the
// first match in list order.
class NamedList : public NodeList {
public:
    void Add(NamedItem* item) { Append(item); }
    using NodeList::Remove;
    // The first item of that name, or null. Safe to call from several threads at once: it uses
    // no cursor.
    NamedItem* FindByName(std::string_view name) const;
    // Removes and deletes the first item of that name; later items of the same name stay.
    void RemoveByName(std::string_view name);
};

// A named list whose items are all of one class.
template <class T> class NamedListOf : public NodeListOf<T, NamedList> {
public:
    T* Find(std::string_view name) const { return static_cast<T*>(NamedList::FindByName(name)); }
};
