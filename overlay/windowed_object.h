#pragma once

#include "base/named_list.h"
#include "protocol/displayed_object.h"
#include "protocol/hosted_agent.h"

#include <string_view>

// What the displayed objects of both programs share: the agents that the object hosts, in row
// order, the dot that marks an object hosting an agent of a type other than 2, the relay flag and
// the radius of its range circle. Each program's object derives from it and adds how it is shown.
// Main thread only, during message processing under the table's lock or in the frame.
class WindowedObject : public DisplayedObject {
public:
    // No agents, radius 0, both flags off.
    WindowedObject(std::string_view name, int id);
    // Empties the rows without deleting the agents' records: the release has deleted them.
    ~WindowedObject() override;

    // Takes a new agent record, one that no list holds yet, into the last row; the application's
    // agent list owns it from now on. Every older record of the agent's name goes first: out of
    // the rows of whichever object lists it (that object's rows renumbered), then out of the
    // agent list, deleted. The dot is set for an agent of a type other than 2.
    void AddAgent(HostedAgent* agent);
    // Drops this object's first agent of that name: out of the rows and out of the agent list,
    // deleted; the later rows move up and the dot is worked out anew. Nothing when this object
    // hosts no agent of that name, also when another object does.
    void RemoveAgent(std::string_view name);
    // The first hosted agent in row order whose name is exactly that, or null.
    HostedAgent* FindAgent(std::string_view name) const;
    int GetAgentCount() const { return agents_.Count(); }
    // The agent in the row (from 0), or null outside the rows.
    HostedAgent* GetAgent(int row) const { return agents_.GetItem(row); }

    // Radius of the range circle in world units; 0 at start, and 0 or less is not drawn.
    void SetRadius(double radius) { radius_ = radius; }
    double GetRadius() const { return radius_; }
    void SetRelayFlag(bool relay) override { relay_ = relay; }
    // Running actions are counted in the agents window; an object without one counts nothing.
    void CountAgentAction(int, bool) override {}
    bool GetRelayFlag() const { return relay_; }
    // Whether the object hosts an agent of a type other than 2 (the overlay draws its dot).
    bool GetDot1Flag() const { return dot_; }

protected:
    // The release's step for the agents: every hosted agent's record, in row order, out of the
    // agent list and deleted (with its action icons); the rows emptied.
    void ReleaseAgents();

private:
    // Takes that very record out of this object's rows when they list it, deletes it from the
    // agent list, and renumbers the rows that stay.
    void DropRecord(HostedAgent* agent);
    // Every row's index and the dot, worked out from the rows.
    void RowsChanged();

    HostedAgentArray agents_;
    double radius_ = 0.0;
    bool dot_ = false;
    bool relay_ = false;
};

// The application's displayed objects, found by name; the list owns them. An object leaves it
// only through its own Release.
class WindowedObjectList : public NamedListOf<WindowedObject> {};
