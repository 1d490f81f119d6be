#include "protocol/hosted_agent.h"

#include "protocol/action_marker.h"
#include "protocol/world_services.h"

HostedAgent::HostedAgent(std::string_view name, int type, DisplayedObject* host)
    : NamedItem(name), type_(type), host_(host) {
}

HostedAgent::~HostedAgent() {
    if (g_world)
        g_world->GetActionMarkers().RemoveMarkersOf(this);
}

void HostedAgentList::ForgetHost(const DisplayedObject* host) {
    for (HostedAgent* agent = Head(); agent; agent = NextOf(agent)) {
        if (agent->GetHost() == host)
            agent->SetHost(nullptr);
    }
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
