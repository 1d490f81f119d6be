#pragma once

// A world without engine or program, for the tests, fuzz targets and benchmarks of the message
// side: the application's agent list, displayed objects that only remember what was done to
// them, and processing probes in place of the programs' own per-frame processing.
//
// The probes: ObjectTable::ProcessMessages writes a line "table: <log line>" for each pending
// table message in order, lets the held frames in at a RESET and, at a CREATE in a stand-in
// world, binds a stand-in object to the id; then every object state of the table that has an
// object writes a line "<id>: <log line>" for each message it holds, in the order in which a frame
// applies the kinds, and drops them. A state without an object applies nothing, as in the
// programs: its messages wait. The lines go to the transcript. A program that links the probes
// and no stand-in world gets the same processing without objects, in which every message waits.

#include "protocol/action_marker.h"
#include "protocol/displayed_object.h"
#include "protocol/hosted_agent.h"
#include "protocol/world_services.h"

#include <string>
#include <vector>

class ObjectMessageState;

class StandInObject : public DisplayedObject {
public:
    using DisplayedObject::DisplayedObject;

    void Hide() override { hidden = true; }
    bool IsVisible() const override { return !hidden; }
    int GetKind() const override { return kVehicle; }
    glm::vec3 MarkerOrigin() const override { return anchor; }
    // Remembers what it was asked and gives screenPoint, or nothing while behindCamera.
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override;
    void CountAgentAction(int row, bool running) override;
    void SetRelayFlag(bool relay) override { relayFlag = relay; }
    // Tells the world (ForgetObject) and leaves the stand-in world's objects, which deletes it.
    void Release() override;

    bool hidden = false;
    glm::vec3 anchor{0.0f, 0.0f, 0.0f};
    glm::vec2 screenPoint{0.0f, 0.0f};
    bool behindCamera = false;
    mutable glm::vec3 askedOrigin{0.0f, 0.0f, 0.0f};
    mutable float askedRise = -1.0f;
    // Running actions per agent row.
    std::vector<int> runningActions;
    bool relayFlag = false;
};

class WorldStandIn : public WorldServices {
public:
    HostedAgentList& GetHostedAgents() override { return agents; }
    ActionMarkerList& GetActionMarkers() override { return markers; }
    MessageRecorder* GetRecorder() override { return recorder; }
    int GetFPS() const override { return fps; }
    bool IsRelayDotsShown() const override { return relayDots; }
    bool IsQuitting() const override { return quitting; }
    void RebuildMenus() override { ++menuRebuilds; }
    // Writes the object's name down in releasedObjects.
    void ObjectReleased(const DisplayedObject* object) override;

    // Made by the CREATE probe; owned here.
    StandInObject* MakeObject(const std::string& name, int id);

    // In this order, so that the agents go before their markers and the markers before their
    // hosts.
    NodeListOf<StandInObject> objects;
    ActionMarkerList markers;
    HostedAgentList agents;
    MessageRecorder* recorder = nullptr;
    int fps = 25;
    bool relayDots = false;
    bool quitting = false;
    int menuRebuilds = 0;
    std::vector<std::string> releasedObjects;
};

// What the processing probes have written since the last call; clears it.
std::string TakeTranscript();
// Whether the probes write their lines at all (on at start); a long run turns them off.
void KeepTranscript(bool keep);
// Runs the probe of one state as the state of that id and returns what it wrote.
std::string ApplyProbe(ObjectMessageState& state, int id);
// The lines the probe of the state would write for what it holds, taking nothing, also while it
// has no object.
std::string HeldProbe(const ObjectMessageState& state);
