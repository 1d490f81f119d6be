#include "overlay/windowed_object.h"

#include "protocol/world_services.h"

namespace {

// Agents of this type show no dot.
constexpr int kPlainAgentType = 2;

// A record of the name other than the new one, or null.
HostedAgent* OlderRecord(const HostedAgentList& records, const HostedAgent* agent) {
    for (HostedAgent* record = records.Head(); record; record = HostedAgentList::NextOf(record))
        if (record != agent && record->GetName() == agent->GetName())
            return record;
    return nullptr;
}

} // namespace

WindowedObject::WindowedObject(std::string_view name, int id) : DisplayedObject(name, id) {
}

WindowedObject::~WindowedObject() {
    agents_.DeleteAll(false);
}

void WindowedObject::AddAgent(HostedAgent* agent) {
    // The agent list keeps one record per name. The older record may sit in another object's
    // rows (the agent moved) or in none (the table made it as the announcement arrived); either
    // way no row may keep it once it is deleted.
    HostedAgentList& records = g_world->GetHostedAgents();
    while (HostedAgent* old = OlderRecord(records, agent)) {
        if (auto* host = dynamic_cast<WindowedObject*>(old->GetHost()))
            host->DropRecord(old);
        else
            records.Remove(old);
    }
    agent->SetHost(this);
    agents_.Add(agent);
    g_world->AddHostedAgent(agent);
    if (agent->GetType() != kPlainAgentType)
        dot_ = true;
    agent->SetIndex(agents_.Count() - 1);
}

void WindowedObject::RemoveAgent(std::string_view name) {
    // Only this object's own record: the agent list's first record of the name may be another
    // object's.
    if (HostedAgent* agent = FindAgent(name))
        DropRecord(agent);
}

HostedAgent* WindowedObject::FindAgent(std::string_view name) const {
    for (int row = 0; row < agents_.Count(); ++row)
        if (HostedAgent* agent = agents_.GetItem(row); agent->GetName() == name)
            return agent;
    return nullptr;
}

void WindowedObject::DropRecord(HostedAgent* agent) {
    const bool listed = agents_.Remove(agent);
    g_world->GetHostedAgents().Remove(agent);
    if (listed)
        RowsChanged();
}

void WindowedObject::RowsChanged() {
    dot_ = false;
    for (int row = 0; row < agents_.Count(); ++row) {
        HostedAgent* agent = agents_.GetItem(row);
        agent->SetIndex(row);
        if (agent->GetType() != kPlainAgentType)
            dot_ = true;
    }
}

void WindowedObject::ReleaseAgents() {
    HostedAgentList& records = g_world->GetHostedAgents();
    for (int row = 0; row < agents_.Count(); ++row)
        records.Remove(agents_.GetItem(row));
    agents_.DeleteAll(false);
}
