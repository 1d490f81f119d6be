#pragma once

#include "base/config_number.h"
#include "base/node_list.h"
#include "protocol/action_icons.h"

#include <glm/vec3.hpp>

#include <array>
#include <optional>

class DisplayedObject;
class HostedAgent;
class SpriteEntry;

// The icon of an agent's action: it starts at its host's window anchor, rises faster and faster
// for ACTION_TIMEOUT seconds and then ends. While it lives, the agent's row in the host's agents
// window counts one more running action. The application's marker list owns every marker.
class ActionMarker : public ListNode {
public:
    // Either icon may be missing (null). Lives FPS × ACTION_TIMEOUT frames (the application's,
    // read at its first marker made), that product taken in double precision and held within 0 to
    // INT_MAX before it is truncated. Appends itself to the application's marker list.
    ActionMarker(const SpriteEntry* largeIcon, const SpriteEntry* smallIcon, DisplayedObject* host,
                 HostedAgent* agent);
    // Gives the running action back to the agent's row.
    ~ActionMarker() override;

    // Once per frame: one frame older; at the end of its life the marker removes itself from
    // the application's marker list, which deletes it.
    void Tick();
    // Once per drawn frame while action icons are shown, before Draw: rises by the frames
    // elapsed × ACTION_SPEED_COEF (the application's, read at its first update) and finds its
    // place on the screen.
    void Update();
    // Where the large or small icon's top-left corner goes, or nothing when that icon is missing
    // or the marker stands behind the camera.
    std::optional<std::array<int, 2>> DrawCorner(bool large) const;
    // Draws the large or the small icon at its corner.
    void Draw(bool large) const;

    HostedAgent* GetAgent() const { return agent_; }
    DisplayedObject* GetHost() const { return host_; }

private:
    const SpriteEntry* largeIcon_;
    const SpriteEntry* smallIcon_;
    DisplayedObject* host_;
    HostedAgent* agent_;
    glm::vec3 origin_;
    float rise_ = 0.0f;
    std::array<int, 2> largeCorner_{0, 0};
    std::array<int, 2> smallCorner_{0, 0};
    std::array<int, 2> largeHalfSize_{0, 0};
    std::array<int, 2> smallHalfSize_{0, 0};
    int framesLeft_ = 0;
    int framesElapsed_ = 0;
    bool offScreen_ = false;
};

// The application's rising icons, and what its markers read once in its life.
class ActionMarkerList : public NodeListOf<ActionMarker> {
public:
    // Advances every marker by one frame, in list order; a marker that ends is deleted and the
    // walk goes on with the next.
    void TickAll();
    // Removes (deletes) every marker rising from this object.
    void RemoveMarkersOn(const DisplayedObject* host);
    // Removes (deletes) every marker of this agent.
    void RemoveMarkersOf(const HostedAgent* agent);

    // ACTION_TIMEOUT (seconds a marker lives), read at the first call; ACTION_SPEED_COEF (rise
    // per elapsed frame, world units), read at the first call. A missing key ends the program.
    double GetTimeout() { return timeout_.Get(); }
    double GetSpeed() { return speed_.Get(); }
    // The icons of the action codes, all loaded at the first look-up.
    ActionIcons& GetIcons() { return icons_; }

private:
    ConfigNumber timeout_{"ACTION_TIMEOUT"};
    ConfigNumber speed_{"ACTION_SPEED_COEF"};
    ActionIcons icons_;
};
