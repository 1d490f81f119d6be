#pragma once

#include "base/named_list.h"
#include "protocol/waiting_place.h"

#include <string_view>
#include <unordered_map>
#include <vector>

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

    // A record's neighbours among the list's records of one name, or of one host, in list order.
    struct Links {
        HostedAgent* previous = nullptr;
        HostedAgent* next = nullptr;
    };

    int type_;
    DisplayedObject* host_;
    int index_ = -1;
    WaitingMessages* budget_;
    // The list that holds the record, and the record before it there.
    HostedAgentList* list_ = nullptr;
    HostedAgent* listPrevious_ = nullptr;
    Links byName_;
    Links byHost_;
};

// Every agent record, in order of arrival. The records of a name are chained in that order, and
// so are the records of a host, each chain found by hashing: a name's first record, the next
// record of its name, a host's records and the taking out of any record, also one of a name that
// others share, each cost constant time on average however many records there are, so that
// taking in N agents, and releasing their hosts, costs time linear in N.
//
// The list also holds back the renumbering of the hosts' rows while the object table applies a
// frame's messages (HoldRowChanges): each host whose rows changed settles them once, at the end.
class HostedAgentList : public NamedListOf<HostedAgent>, private WaitingHolder {
public:
    HostedAgentList() = default;
    ~HostedAgentList() override;

    // Appends the record, which no list holds yet; the list owns it from now on.
    void Add(HostedAgent* agent);
    // The first record of that name in list order, or null.
    HostedAgent* Find(std::string_view name) const;
    // The record after this one, which a list holds, among the records of its name; or null.
    static HostedAgent* NextOfName(const HostedAgent& agent) { return agent.byName_.next; }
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
    // an object of the released one's id, in the order in which they took the host (list order
    // for records that had it when they came). A note of the object's rows (DeferRowChange) goes
    // as well.
    void ForgetHost(const DisplayedObject* host);

    // From now on until SettleRowChanges, a host whose rows change is noted by DeferRowChange.
    void HoldRowChanges();
    // While changes are held, notes the host, whose rows have just changed, and returns true:
    // the host settles them at SettleRowChanges. Otherwise false: the host settles them at
    // once. A host asks once until it has settled.
    bool DeferRowChange(DisplayedObject& host);
    // Ends the hold: every host noted settles its rows (DisplayedObject::SettleRows), in the
    // order noted.
    void SettleRowChanges();

    // Only Add puts records in, and only Remove and Clear take them out.
    void Append(ListNode*) = delete;
    void Prepend(ListNode*) = delete;
    void RemoveByName(std::string_view) = delete;

private:
    friend class HostedAgent;

    // The first and the last record of a chain.
    struct Chain {
        HostedAgent* first = nullptr;
        HostedAgent* last = nullptr;
    };

    // Deletes the record, which has left the list.
    void Dispose(ListNode* node) override;
    // The budget takes the record: it is deleted.
    void GiveUp(WaitingPlace& place) override;
    // What a record takes of the heap, its entry in the index of names included.
    std::size_t Footprint(const HostedAgent& agent) const;
    // The record, which this list holds, moves to the end of the new host's chain.
    void Rehost(HostedAgent& agent, DisplayedObject* host);
    // Appends the record to the chain through the links of that member.
    static void Link(Chain& chain, HostedAgent& agent, HostedAgent::Links HostedAgent::*links);
    // Takes the record out of the chain; true when the chain is empty then.
    static bool Unlink(Chain& chain, HostedAgent& agent, HostedAgent::Links HostedAgent::*links);
    void LinkName(HostedAgent& agent);
    void UnlinkName(HostedAgent& agent);
    void LinkHost(HostedAgent& agent);
    void UnlinkHost(HostedAgent& agent);

    // By name; each key is the name of its chain's first record.
    std::unordered_map<std::string_view, Chain> names_;
    // By host, for the records that have one.
    std::unordered_map<const DisplayedObject*, Chain> hosts_;
    bool holdingRows_ = false;
    std::vector<DisplayedObject*> unsettledHosts_;
};

// A displayed object's agents in row order, each numbered with its row (SetIndex); it refers to
// them without owning them. A record taken out leaves its row empty and the others keep their
// numbers until Compact closes the gaps, so a record is taken out in the same time however many
// rows there are, and any number of them cost one renumbering.
class HostedAgentArray {
public:
    // Appends the record in a new last row and numbers it with that row.
    void Add(HostedAgent* agent);
    // Whether that very record has its row here (by its number).
    bool Holds(const HostedAgent* agent) const;
    // Takes that very record out, leaving its row empty and its number as it was; false when it
    // has no row here.
    bool Remove(const HostedAgent* agent);
    // The records move up into the empty rows, keeping their order; each is numbered anew.
    void Compact();
    // Forgets every row; the records are left alone.
    void Clear();

    // The records held.
    int Count() const { return count_; }
    // The record in the row, or null for an empty row and outside the rows.
    HostedAgent* GetItem(int row) const;
    // Every row in order, null where a record was taken out since the last Compact.
    const std::vector<HostedAgent*>& Rows() const { return rows_; }

private:
    std::vector<HostedAgent*> rows_;
    int count_ = 0;
};
