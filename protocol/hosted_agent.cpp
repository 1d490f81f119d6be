#include "protocol/hosted_agent.h"

HostedAgent::HostedAgent(std::string_view name, int type, DisplayedObject* host)
    : NamedItem(name), type_(type), host_(host) {
}

void HostedAgentList::ForgetHost(const DisplayedObject* host) {
    for (HostedAgent* agent = Head(); agent; agent = NextOf(agent)) {
        if (agent->GetHost() == host)
            agent->SetHost(nullptr);
    }
}
