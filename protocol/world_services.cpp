/*
 * Registers the one live instance as g_world and forwards agent and marker work to the lists the
 * application supplies.
 */
#include "protocol/world_services.h"

#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"

WorldServices* g_world = nullptr;

WorldServices::WorldServices() {
    g_world = this;
}

WorldServices::~WorldServices() {
    // A newer instance may have registered already; its registration is kept.
    if (g_world == this)
        g_world = nullptr;
}

HostedAgent* WorldServices::FindHostedAgent(std::string_view name) {
    return GetHostedAgents().Find(name);
}

void WorldServices::AddHostedAgent(HostedAgent* agent) {
    GetHostedAgents().Add(agent);
}

void WorldServices::ForgetObject(const DisplayedObject* object) {
    GetHostedAgents().ForgetHost(object);
    GetActionMarkers().RemoveMarkersOn(object);
    ObjectReleased(object);
}
