/*
 * Keeps agent records in an owning list with two hashed indexes of intrusive chains, one by name
 * and one by host. Add links a record into the list and both chains. Dispose, the list's hook for
 * deleting a node, unlinks it from both chains first. ForgetHost hands records that lose their
 * host to the waiting-messages budget, which can delete them through GiveUp. HostedAgentArray is a
 * per-object row table that numbers records with SetIndex.
 */
#include "protocol/hosted_agent.h"

#include "protocol/action_marker.h"
#include "protocol/displayed_object.h"
#include "protocol/message.h"
#include "protocol/message_footprint.h"
#include "protocol/waiting_messages.h"
#include "protocol/world_services.h"

#include <utility>

HostedAgent::HostedAgent(std::string_view name, int type, DisplayedObject* host,
                         WaitingMessages* budget)
    : NamedItem(name), type_(type), host_(host), budget_(budget) {
}

HostedAgent::~HostedAgent() {
    if (g_world)
        g_world->GetActionMarkers().RemoveMarkersOf(this);
}

void HostedAgent::SetHost(DisplayedObject* host) {
    // Going through the list moves the record between host chains; a record outside any list only
    // stores the pointer.
    if (list_)
        list_->Rehost(*this, host);
    else
        host_ = host;
    if (host_)
        Leave();
}

HostedAgentList::~HostedAgentList() {
    Clear();
}

void HostedAgentList::Add(HostedAgent* agent) {
    agent->list_ = this;
    // Remove needs the record before this one for UnlinkAndDelete, so it is taken from the tail
    // before Append makes this record the tail.
    agent->listPrevious_ = static_cast<HostedAgent*>(Tail());
    NodeList::Append(agent);
    LinkName(*agent);
    LinkHost(*agent);
}

HostedAgent* HostedAgentList::Find(std::string_view name) const {
    const auto named = names_.find(name);
    return named == names_.end() ? nullptr : named->second.first;
}

void HostedAgentList::Remove(HostedAgent* agent) {
    if (!agent || agent->list_ != this)
        return;
    HostedAgent* previous = agent->listPrevious_;
    // Read before the delete, so that the successor's back link can skip the deleted record.
    HostedAgent* next = NextOf(agent);
    UnlinkAndDelete(previous, agent);
    if (next)
        next->listPrevious_ = previous;
}

void HostedAgentList::Clear() {
    // The indexes go first, so the Dispose calls made by the base Clear find no chains and do no
    // per-record chain work.
    names_.clear();
    hosts_.clear();
    NodeList::Clear();
}

void HostedAgentList::Wait(HostedAgent& agent, int id) {
    if (agent.budget_)
        agent.budget_->Add(agent, *this, id, MessageType::AGENT_INFO, Footprint(agent));
}

void HostedAgentList::ForgetHost(const DisplayedObject* host) {
    // Dropping the note keeps SettleRowChanges from calling SettleRows on an object that is being
    // released.
    std::erase(unsettledHosts_, host);
    const auto chain = hosts_.find(host);
    if (chain == hosts_.end())
        return;
    HostedAgent* agent = chain->second.first;
    hosts_.erase(chain);
    while (agent) {
        // The next link is read before Wait, which may delete the record. Because host_ is cleared
        // first, UnlinkHost inside Dispose then skips the chain, which has already left hosts_.
        HostedAgent* next = std::exchange(agent->byHost_, {}).next;
        agent->host_ = nullptr;
        Wait(*agent, host->GetId());
        agent = next;
    }
}

void HostedAgentList::HoldRowChanges() {
    holdingRows_ = true;
}

bool HostedAgentList::DeferRowChange(DisplayedObject& host) {
    if (!holdingRows_)
        return false;
    unsettledHosts_.push_back(&host);
    return true;
}

void HostedAgentList::SettleRowChanges() {
    // Cleared before settling, so DeferRowChange answers false to any row change made while hosts
    // settle.
    holdingRows_ = false;
    // Settling changes no rows, so no host is noted meanwhile.
    for (DisplayedObject* host : std::exchange(unsettledHosts_, {}))
        host->SettleRows();
}

void HostedAgentList::Dispose(ListNode* node) {
    auto* agent = static_cast<HostedAgent*>(node);
    UnlinkName(*agent);
    UnlinkHost(*agent);
    agent->list_ = nullptr;
    delete agent;
}

void HostedAgentList::GiveUp(WaitingPlace& place) {
    // The place is the record itself, since HostedAgent derives from WaitingPlace; Remove unlinks
    // it and deletes it.
    Remove(static_cast<HostedAgent*>(&place));
}

std::size_t HostedAgentList::Footprint(const HostedAgent& agent) const {
    // A node of the index holds its link, its key and value and the key's hash; the buckets, a
    // pointer each, more than double as they fill, so there are up to three for each node.
    constexpr std::size_t node =
        sizeof(void*) + sizeof(decltype(names_)::value_type) + sizeof(std::size_t);
    return HeapBlockBytes(sizeof(HostedAgent)) + HeapTextBytes(agent.GetName()) +
           HeapBlockBytes(node) + 3 * sizeof(void*);
}

void HostedAgentList::Rehost(HostedAgent& agent, DisplayedObject* host) {
    if (agent.host_ == host)
        return;
    UnlinkHost(agent);
    agent.host_ = host;
    LinkHost(agent);
}

// An empty chain takes the record as its first; otherwise the old last record's next link points
// to it.
void HostedAgentList::Link(Chain& chain, HostedAgent& agent,
                           HostedAgent::Links HostedAgent::*links) {
    (agent.*links).previous = chain.last;
    (chain.last ? (chain.last->*links).next : chain.first) = &agent;
    chain.last = &agent;
}

bool HostedAgentList::Unlink(Chain& chain, HostedAgent& agent,
                             HostedAgent::Links HostedAgent::*links) {
    // A null neighbour means the record was at that end of the chain, so the chain's first or last
    // moves instead.
    const HostedAgent::Links own = std::exchange(agent.*links, {});
    (own.previous ? (own.previous->*links).next : chain.first) = own.next;
    (own.next ? (own.next->*links).previous : chain.last) = own.previous;
    return chain.first == nullptr;
}

void HostedAgentList::LinkName(HostedAgent& agent) {
    // The key views the name of the record that made the entry; later records with that name only
    // join its chain.
    Link(names_.try_emplace(agent.GetName()).first->second, agent, &HostedAgent::byName_);
}

void HostedAgentList::UnlinkName(HostedAgent& agent) {
    // Clear has emptied the index already.
    const auto named = names_.find(agent.GetName());
    if (named == names_.end())
        return;
    if (Unlink(named->second, agent, &HostedAgent::byName_)) {
        names_.erase(named);
    } else if (named->first.data() == agent.GetName().data()) {
        // The key is the departing record's name: it becomes the new first record's.
        auto entry = names_.extract(named);
        // Only the key's view is repointed, to text equal to the old name, so the hash is
        // unchanged.
        entry.key() = entry.mapped().first->GetName();
        names_.insert(std::move(entry));
    }
}

void HostedAgentList::LinkHost(HostedAgent& agent) {
    if (agent.host_)
        Link(hosts_[agent.host_], agent, &HostedAgent::byHost_);
}

void HostedAgentList::UnlinkHost(HostedAgent& agent) {
    if (!agent.host_)
        return;
    // Clear has emptied the index already.
    const auto chain = hosts_.find(agent.host_);
    if (chain != hosts_.end() && Unlink(chain->second, agent, &HostedAgent::byHost_))
        hosts_.erase(chain);
}

void HostedAgentArray::Add(HostedAgent* agent) {
    // The new row counts empty rows too: with rows [a, null, b], the record gets row 3.
    agent->SetIndex(static_cast<int>(rows_.size()));
    rows_.push_back(agent);
    ++count_;
}

bool HostedAgentArray::Holds(const HostedAgent* agent) const {
    const int row = agent->GetIndex();
    return row >= 0 && row < static_cast<int>(rows_.size()) &&
           rows_[static_cast<std::size_t>(row)] == agent;
}

bool HostedAgentArray::Remove(const HostedAgent* agent) {
    if (!Holds(agent))
        return false;
    rows_[static_cast<std::size_t>(agent->GetIndex())] = nullptr;
    --count_;
    return true;
}

void HostedAgentArray::Compact() {
    // For example, [a, null, b] becomes [a, b] and b goes from 2 to 1; count_ already matches.
    std::erase(rows_, nullptr);
    for (std::size_t row = 0; row < rows_.size(); ++row)
        rows_[row]->SetIndex(static_cast<int>(row));
}

void HostedAgentArray::Clear() {
    // Records keep their numbers, but Holds is false for them because no row is left.
    rows_.clear();
    count_ = 0;
}

HostedAgent* HostedAgentArray::GetItem(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)]
                                                            : nullptr;
}
