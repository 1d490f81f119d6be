#pragma once

#include "base/named_list.h"
#include "engine/transform.h"
#include "overlay/chart_window.h"
#include "overlay/window_owner.h"
#include "protocol/hosted_agent.h"

#include <string>
#include <string_view>

class AgentsWindow;
class BatchInfoWindow;
class FontEntry;
class HorizontalChartWindow;
class WindowRefList;

// What the displayed objects of both programs share: their agents window, batch window and chart
// windows, the agents that the object hosts, in row order, the dot that marks an object hosting an
// agent of a type other than 2, the relay flag and the radius of its range circle. Each program's
// object derives from it and adds how it is shown and where its windows stand. Main thread only,
// during message processing under the table's lock or in the frame.
//
// The object owns its windows and ends them by the owners' protocol (WindowOwner): either side
// may start, and the window is deleted once, its reference gone from the application's list.
class WindowedObject : public WindowOwner {
public:
    // No windows, no charts, no agents, radius 0, both flags off.
    WindowedObject(std::string_view name, int id);
    // Closes the windows that are left; the release has deleted the agents' records.
    ~WindowedObject() override;

    // Replaces the agents window: the rows are settled (SettleRows), the old window is destroyed,
    // the new one is named after the object, owned by it, with the font (never null) and colours,
    // referenced in the application's list of vehicle agents windows for a vehicle or of town
    // agents windows for a town (in none for scenery), and lists the hosted agents in row order.
    AgentsWindow* CreateAgentsWindow(const FontEntry* font, int textColour, int backgroundColour,
                                     int frameColour);
    // Removes the agents window's reference, closes the window and deletes it; nothing without
    // one.
    void DestroyAgentsWindow() override;
    // Replaces the batch window: the old one is destroyed, the new one is named after the
    // object, owned by it, and referenced in the application's list of batch windows.
    virtual BatchInfoWindow* CreateBatchWindow(const FontEntry* font, int textColour,
                                               int backgroundColour, int frameColour);
    // As DestroyAgentsWindow, with the batch window and the list of batch windows.
    void DestroyBatchWindow() override;
    // Replaces the chart of that name: the old one is removed, the new one (a horizontal chart)
    // is owned by this object, kept in its chart list and referenced in the application's list
    // of chart windows.
    HorizontalChartWindow* AddChart(std::string_view name, const FontEntry* font, int textColour,
                                    int backgroundColour, int frameColour);
    // Removes the reference to this object's chart of that name, closes the chart and deletes
    // it; nothing without one. The name is a copy: the chart that calls in with its own name is
    // deleted during the call.
    void RemoveChart(std::string name) override;
    // The first chart whose name is exactly that, or null.
    ChartWindow* FindChart(std::string_view name) const { return charts_.Find(name); }
    int GetChartCount() const { return charts_.Count(); }
    // Chooses the level of detail by the camera position (world coordinates), once a frame
    // while the 3D view is on; an object without levels (the 2D map's) has nothing to choose.
    virtual void UpdateLOD(const engine::Vec3& camera) { (void)camera; }
    AgentsWindow* GetAgentsWindow() const { return agentsWindow_; }
    BatchInfoWindow* GetBatchWindow() const { return batchWindow_; }

    // Takes a new agent record, one that no list holds yet, into the last row (and a row of the
    // agents window); the application's agent list owns it from now on. Every older record of
    // the agent's name goes first: out of the rows of whichever object lists it (that object's
    // rows settled, see RemoveAgent), then out of the agent list, deleted. The dot is set for an
    // agent of a type other than 2.
    void AddAgent(HostedAgent* agent);
    // Drops this object's first agent of that name: out of the rows and out of the agent list,
    // deleted. Then the rows are settled: the later rows move up, the dot is worked out anew,
    // and the agents window's rows are made anew with the selected name selected again. While
    // the agent list holds row changes back, they are settled once, when it lets them go; until
    // then every row keeps its number, and the agent's row stays empty in the rows and shown in
    // the window. Nothing when this object hosts no agent of that name, also when another
    // object does.
    void RemoveAgent(std::string_view name);
    // The first hosted agent in row order whose name is exactly that, or null. It looks the name
    // up in the application's agent list, which the network thread adds to: under the table lock.
    HostedAgent* FindAgent(std::string_view name) const;
    int GetAgentCount() const { return agents_.Count(); }
    // The agent in the row (from 0), or null outside the rows and in a row not settled yet.
    HostedAgent* GetAgent(int row) const { return agents_.GetItem(row); }
    // One more or one fewer running action on the agents window's row; nothing without one.
    void CountAgentAction(int row, bool running) override;
    // Settles the rows if an agent has left them since they were last settled (RemoveAgent).
    void SettleRows() override;

    // Radius of the range circle in world units; 0 at start, and 0 or less is not drawn.
    void SetRadius(double radius) { radius_ = radius; }
    double GetRadius() const { return radius_; }
    void SetRelayFlag(bool relay) override { relay_ = relay; }
    bool GetRelayFlag() const { return relay_; }
    // Whether the object hosts an agent of a type other than 2 (the overlay draws its dot).
    bool GetDot1Flag() const { return dot_; }

protected:
    // Shows or hides the agents and batch windows with the object; chart windows are left to
    // the overlay.
    void ShowWindows(bool shown);
    // The release's steps for the windows: the agents window, the batch window and every chart
    // closed, and with them deleted.
    void CloseWindows();
    // The release's step for the agents: every hosted agent's record, in row order, out of the
    // agent list and deleted (with its action icons); the rows emptied.
    void ReleaseAgents();

private:
    // The application's list for the agents window of an object of that kind, or null.
    static WindowRefList* AgentsList(int kind);
    // Takes that very record out of this object's rows when they list it, deletes it from the
    // agent list, and has the rows settled, at once or when the agent list lets them go.
    void DropRecord(HostedAgent* agent);

    AgentsWindow* agentsWindow_ = nullptr;
    BatchInfoWindow* batchWindow_ = nullptr;
    // Of distinct names; the list owns them.
    NamedListOf<ChartWindow> charts_;
    HostedAgentArray agents_;
    // An agent has left the rows since they were last settled; the row of the last to leave.
    bool rowsDue_ = false;
    int lastGone_ = -1;
    double radius_ = 0.0;
    bool dot_ = false;
    bool relay_ = false;
};

// The application's displayed objects, found by name; the list owns them. An object leaves it
// only through its own Release.
class WindowedObjectList : public NamedListOf<WindowedObject> {};
