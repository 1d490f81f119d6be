#pragma once

#include <string_view>

class HostedAgent;
class HostedAgentList;

// What the world state (the object table, the hosted agents) needs of the application object
// that holds it. The application provides it; tests provide a small stand-in, so the world state
// can be exercised without an engine. The one instance registers itself as g_world for as long
// as it exists.
class WorldServices {
public:
    WorldServices();
    WorldServices(const WorldServices&) = delete;
    WorldServices& operator=(const WorldServices&) = delete;
    virtual ~WorldServices();

    // Every agent by name; owns them.
    virtual HostedAgentList& GetHostedAgents() = 0;

    // The first agent of that name, or null.
    HostedAgent* FindHostedAgent(std::string_view name);
    // Appends the agent; the list owns it from now on.
    void AddHostedAgent(HostedAgent* agent);
};

extern WorldServices* g_world;
