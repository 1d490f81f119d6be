#pragma once

#include "base/named_list.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string_view>

// One thing the user sees for an object of the simulation: a model with levels of detail in the
// 3D program, a sprite on the map in the 2D one. The object table, the hosted agents and the
// action markers know an object only through this base; each program defines the rest.
class DisplayedObject : public NamedItem {
public:
    // The kinds of object, taken from the first model: they choose the application's list for
    // the object's agents window (none for scenery).
    static constexpr int kScenery = 1;
    static constexpr int kVehicle = 3;
    static constexpr int kTown = 5;

    DisplayedObject(std::string_view name, int id) : NamedItem(name), id_(id) {}

    // The simulation's id of the object, below the table's capacity; -1 for objects that the
    // program makes itself and no message can name.
    int GetId() const { return id_; }

    // Hides the object and the windows that go with it; nothing when it is hidden already.
    virtual void Hide() = 0;
    // Whether the object is shown (not hidden).
    virtual bool IsVisible() const = 0;
    // kScenery, kVehicle or kTown.
    virtual int GetKind() const = 0;

    // Where an action icon of this object starts: read once, when the marker is made. The 3D
    // program gives the world point of the window anchor, so the icon rises where the action
    // happened; the 2D program's icon follows the object, so it needs no fixed point here.
    virtual glm::vec3 MarkerOrigin() const = 0;
    // The screen point (pixels, y downward) of an action icon that started at origin and has
    // risen by rise since (world units in 3D, pixels in 2D); nothing while that point lies
    // behind the camera.
    virtual std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin,
                                                       float rise) const = 0;
    // One more (running true) or one fewer running action on the row of this object's agents
    // window; nothing when the object has no agents window.
    virtual void CountAgentAction(int row, bool running) = 0;
    // Numbers the rows of its agents anew and makes its agents window's rows anew after the
    // changes that the agent list held back (HostedAgentList::HoldRowChanges); nothing when
    // none are due. An object that keeps no rows has nothing to do.
    virtual void SettleRows() {}
    // Marks the object as a relay of the visibility graph (drawn with a second dot) or not.
    virtual void SetRelayFlag(bool relay) = 0;

    // Ends the object: takes down what it shows and owns, tells the world (ForgetObject) and
    // deletes the object, which leaves the application's object list. The one way an object
    // ends; the caller must drop its pointer.
    virtual void Release() = 0;

private:
    int id_;
};
