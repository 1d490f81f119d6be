#pragma once

#include <string_view>

class ActionMarkerList;
class DisplayedObject;
class HostedAgent;
class HostedAgentList;
class MessageRecorder;

// What the world state (the object table, the hosted agents, the action markers) needs of the
// application object that holds it. The application provides it; tests provide a small
// stand-in, so the world state can be exercised without an engine. The one instance registers
// itself as g_world for as long as it exists.
class WorldServices {
public:
    WorldServices();
    WorldServices(const WorldServices&) = delete;
    WorldServices& operator=(const WorldServices&) = delete;
    virtual ~WorldServices();

    // Every agent by name; owns them.
    virtual HostedAgentList& GetHostedAgents() = 0;
    // Every rising action icon; owns them.
    virtual ActionMarkerList& GetActionMarkers() = 0;
    // The recorder that the object table writes every received frame to, or null.
    virtual MessageRecorder* GetRecorder() = 0;
    // The current target frame rate.
    virtual int GetFPS() const = 0;
    // Whether the relay objects are marked on the screen, so that each visibility message chooses
    // them anew.
    virtual bool IsRelayDotsShown() const = 0;
    // Whether the program is ending (Ctrl-C, SIGTERM, ESC, a closed window): a relay choice still
    // running gives way, so that the program ends without waiting for it.
    virtual bool IsQuitting() const = 0;
    // Called as a reset is applied: closes the popup menu and has the program make its menus
    // anew (the 2D program has none).
    virtual void RebuildMenus() = 0;
    // Told by ForgetObject as an object is released, before it is deleted: the application
    // drops every pointer it keeps to the object.
    virtual void ObjectReleased(const DisplayedObject* object) = 0;

    // The first agent of that name, or null.
    HostedAgent* FindHostedAgent(std::string_view name);
    // Appends the agent; the list owns it from now on.
    void AddHostedAgent(HostedAgent* agent);

    // Called by the release of a displayed object before it is deleted: no agent record keeps
    // it as its host, every action icon rising from it goes, and the application hears of it
    // (ObjectReleased).
    void ForgetObject(const DisplayedObject* object);
};

extern WorldServices* g_world;
