#pragma once

// A displayed object of the 3D kind for the window tests and benchmarks, as small as the windows
// allow: it stands at a world point and projects its anchors through g_drawing, owns an agents
// window and a batch window with the displayed objects' destroy protocol (reference removed by
// identity, Close only when not closed yet, the window deleted when still held), keeps charts
// of distinct names with the same protocol, hosts agents in row order and rebuilds its rows when
// one goes. Deleting it releases it: its windows and charts close, its agent records go, and the
// world forgets it.

#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/chart_window.h"
#include "overlay/window_owner.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HostedAgent;
class WindowRefList;

class StandInOwner : public WindowOwner {
public:
    StandInOwner(std::string_view name, int id, int kind = kVehicle);
    ~StandInOwner() override;

    // Hides or shows the object with its agents and batch windows; nothing when it is so already.
    void Hide() override;
    void Show();
    bool IsVisible() const override { return !hidden_; }
    int GetKind() const override { return kind_; }
    glm::vec3 MarkerOrigin() const override { return anchor; }
    // The origin risen by rise, projected.
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override;
    // The agents window's CountAction, when there is one.
    void CountAgentAction(int row, bool running) override;
    void SetRelayFlag(bool) override {}
    // What a release does, without the deletion (the test holds the stand-in): its windows
    // close, its agent records go, and the world forgets it. Once only; deleting it releases it.
    void Release() override;

    // The anchors projected through g_drawing.
    std::optional<glm::vec2> WindowAnchorOnScreen() const override;
    std::optional<glm::vec2> BatchAnchorOnScreen() const override;
    // A 3D line from the window anchor to the position.
    void DrawLeaderLine(int colour) override;
    void DestroyAgentsWindow() override;
    void DestroyBatchWindow() override;
    // Nothing without a chart of that name. Else its reference goes from the chart list (by
    // identity), the chart is closed unless it is closed already, and the chart of that name,
    // when the Close has not deleted it yet, is deleted.
    void RemoveChart(std::string name) override;

    // Replaces the agents window: a new one named after the object, referenced in the list of
    // its kind (none for scenery), with a row per hosted agent.
    AgentsWindow* CreateAgentsWindow(const FontEntry* font, int textColour, int backgroundColour,
                                     int frameColour);
    // Replaces the batch window: a new one named after the object, referenced in the batch list.
    BatchInfoWindow* CreateBatchWindow(const FontEntry* font, int textColour, int backgroundColour,
                                       int frameColour);
    // Replaces the chart of that name: a new horizontal chart, referenced in the chart list.
    ChartWindow* AddChart(std::string_view name, const FontEntry* font, int textColour,
                          int backgroundColour, int frameColour);
    // Takes the chart (of this owner) in place of the chart of its name, referenced in the chart
    // list.
    ChartWindow* AdoptChart(std::unique_ptr<ChartWindow> chart);
    // The chart of that name, or null.
    ChartWindow* FindChart(std::string_view name) const;
    int GetChartCount() const { return static_cast<int>(charts_.size()); }
    AgentsWindow* GetAgentsWindow() const { return agentsWindow_; }
    BatchInfoWindow* GetBatchWindow() const { return batchWindow_; }

    // Hosts a new record of that name, type and this host as the last row (one of the same
    // name goes first), entered in the world's agent list.
    HostedAgent* AddAgent(std::string_view name, int type);
    // Deletes the first hosted agent of that name and rebuilds the rows: they are cleared
    // (deselecting), made anew, and the name selected before is selected again.
    void RemoveAgent(std::string_view name);

    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 anchor{0.0f, 0.0f, 0.0f};
    glm::vec3 batchAnchor{0.0f, 0.0f, 0.0f};

private:
    // The application's list for the agents window, or null for scenery.
    WindowRefList* AgentsList() const;
    void Renumber();

    int kind_;
    bool hidden_ = false;
    bool released_ = false;
    AgentsWindow* agentsWindow_ = nullptr;
    BatchInfoWindow* batchWindow_ = nullptr;
    std::vector<std::unique_ptr<ChartWindow>> charts_;
    std::vector<HostedAgent*> agents_;
};
