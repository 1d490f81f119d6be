#include "protocol/hosted_agent.h"

#include "protocol/action_marker.h"
#include "protocol/displayed_object.h"
#include "protocol/message.h"
#include "protocol/message_footprint.h"
#include "protocol/waiting_messages.h"
#include "protocol/world_services.h"

HostedAgent::HostedAgent(std::string_view name, int type, DisplayedObject* host,
                         WaitingMessages* budget)
    : NamedItem(name), type_(type), host_(host), budget_(budget) {
}

HostedAgent::~HostedAgent() {
    if (g_world)
        g_world->GetActionMarkers().RemoveMarkersOf(this);
}

void HostedAgent::SetHost(DisplayedObject* host) {
    host_ = host;
    if (host_)
        Leave();
}

HostedAgentList::~HostedAgentList() {
    Clear();
}

void HostedAgentList::Add(HostedAgent* agent) {
    agent->list_ = this;
    agent->listPrevious_ = static_cast<HostedAgent*>(Tail());
    NodeList::Append(agent);
    ++index_.try_emplace(agent->GetName(), Named{agent, 0}).first->second.count;
}

HostedAgent* HostedAgentList::Find(std::string_view name) const {
    const auto named = index_.find(name);
    return named == index_.end() ? nullptr : named->second.first;
}

void HostedAgentList::Remove(HostedAgent* agent) {
    if (!agent || agent->list_ != this)
        return;
    HostedAgent* previous = agent->listPrevious_;
    HostedAgent* next = NextOf(agent);
    UnlinkAndDelete(previous, agent);
    if (next)
        next->listPrevious_ = previous;
}

void HostedAgentList::Clear() {
    index_.clear();
    NodeList::Clear();
}

void HostedAgentList::Wait(HostedAgent& agent, int id) {
    if (agent.budget_)
        agent.budget_->Add(agent, *this, id, MessageType::AGENT_INFO, Footprint(agent));
}

void HostedAgentList::ForgetHost(const DisplayedObject* host) {
    for (HostedAgent* agent = Head(); agent; agent = NextOf(agent)) {
        if (agent->GetHost() == host) {
            agent->SetHost(nullptr);
            Wait(*agent, host->GetId());
        }
    }
}

void HostedAgentList::Dispose(ListNode* node) {
    auto* agent = static_cast<HostedAgent*>(node);
    // Clear has emptied the index already.
    if (const auto named = index_.find(agent->GetName()); named != index_.end()) {
        if (--named->second.count == 0) {
            index_.erase(named);
        } else if (named->second.first == agent) {
            // Others bear the name: the first of them in list order, found by a walk, which only
            // records of a shared name cost.
            const int count = named->second.count;
            index_.erase(named);
            for (HostedAgent* other = Head(); other; other = NextOf(other))
                if (other->GetName() == agent->GetName()) {
                    index_.emplace(other->GetName(), Named{other, count});
                    break;
                }
        }
    }
    agent->list_ = nullptr;
    delete agent;
}

void HostedAgentList::GiveUp(WaitingPlace& place) {
    Remove(static_cast<HostedAgent*>(&place));
}

std::size_t HostedAgentList::Footprint(const HostedAgent& agent) const {
    // A node of the index holds its link, its key and value and the key's hash; the buckets, a
    // pointer each, more than double as they fill, so there are up to three for each node.
    constexpr std::size_t node =
        sizeof(void*) + sizeof(decltype(index_)::value_type) + sizeof(std::size_t);
    return HeapBlockBytes(sizeof(HostedAgent)) + HeapTextBytes(agent.GetName()) +
           HeapBlockBytes(node) + 3 * sizeof(void*);
}

int HostedAgentArray::IndexOf(const HostedAgent* agent) const {
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i) == agent)
            return i;
    return -1;
}

bool HostedAgentArray::Remove(const HostedAgent* agent) {
    const int index = IndexOf(agent);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}
