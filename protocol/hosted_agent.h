#pragma once

#include "base/named_list.h"
#include "base/ptr_array.h"
#include "protocol/waiting_place.h"

#include <string_view>
#include <unordered_map>

class DisplayedObject;
class HostedAgentList;

// The viewer's record of one software agent of the simulation: its name, its type and the
// displayed object that hosts it, with its row in that object's agents window. The
// application's agent list owns every record; displayed objects only refer to theirs. A record
// that the object table makes knows the table's waiting messages: whenever it has no host it
// waits there, within their budget, for an object of its id.
class HostedAgent : public NamedItem, public WaitingPlace {
public:
    // Row index -1 until the host numbers the agent. Only a record with a budget ever waits.
    HostedAgent(std::string_view name, int type, DisplayedObject* host,
                WaitingMessages* budget = nullptr);
    // Takes the agent's action markers with it, so that no marker outlives its agent.
    ~HostedAgent() override;

    int GetType() const { return type_; }
    DisplayedObject* GetHost() const { return host_; }
    int GetIndex() const { return index_; }
    // A record that gets a host waits no longer.
    void SetHost(DisplayedObject* host);
    void SetIndex(int index) { index_ = index; }

private:
    friend class HostedAgentList;

    int type_;
    DisplayedObject* host_;
    int index_ = -1;
    WaitingMessages* budget_;
    // The list that holds the record, and the record before it there.
    HostedAgentList* list_ = nullptr;
    HostedAgent* listPrevious_ = nullptr;
};

// Every agent record, in order of arrival. A name is found, and a record taken out, in the same
// time however many records there are, so that taking in N agents costs time linear in N.
class HostedAgentList : public NamedListOf<HostedAgent>, private WaitingHolder {
public:
    HostedAgentList() = default;
    ~HostedAgentList() override;

    // Appends the record, which no list holds yet; the list owns it from now on.
    void Add(HostedAgent* agent);
    // The first record of that name in list order, or null.
    HostedAgent* Find(std::string_view name) const;
    // Takes that very record out and deletes it; nothing when this list does not hold it.
    void Remove(HostedAgent* agent);
    // Deletes every record.
    void Clear();
    // The record, which this list holds and which has no host, waits from now on for an object
    // of the id, as the newest within its budget, which may delete it; nothing for a record
    // without a budget.
    void Wait(HostedAgent& agent, int id);
    // Clears the host of every record that names this object, so that no record keeps pointing
    // at an object that is being released; each of them that has a budget waits from now on for
    // an object of the released one's id.
    void ForgetHost(const DisplayedObject* host);

    // Only Add puts records in, and only Remove and Clear take them out.
    void Append(ListNode*) = delete;
    void Prepend(ListNode*) = delete;
    void RemoveByName(std::string_view) = delete;

private:
    // The first record of a name and how many records bear it.
    struct Named {
        HostedAgent* first;
        int count;
    };

    // Deletes the record, which has left the list.
    void Dispose(ListNode* node) override;
    // The budget takes the record: it is deleted.
    void GiveUp(WaitingPlace& place) override;
    // What a record takes of the heap, its entry in the index of names included.
    std::size_t Footprint(const HostedAgent& agent) const;

    // By name; each key is the name of its first record.
    std::unordered_map<std::string_view, Named> index_;
};

// A displayed object's agents in row order; it refers to them without owning them.
class HostedAgentArray : public NamedArrayOf<HostedAgent> {
public:
    // The row of that very record, or -1.
    int IndexOf(const HostedAgent* agent) const;
    // Takes that very record out (not deleted), moving the later rows up; false when it is not
    // here.
    bool Remove(const HostedAgent* agent);
};
