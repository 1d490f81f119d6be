#pragma once

// A displayed object of the 3D kind for the window tests and benchmarks, as small as the windows
// allow: it stands at a world point and projects its anchors through g_drawing, owns a batch
// window with the displayed objects' destroy protocol (reference removed by identity, Close only
// when not closed yet, the window deleted when still held), and remembers the chart names it was
// asked to remove. Deleting it releases it: its window closes and the world forgets it.

#include "overlay/batch_info_window.h"
#include "overlay/window_owner.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

class StandInOwner : public WindowOwner {
public:
    StandInOwner(std::string_view name, int id, int kind = kVehicle);
    ~StandInOwner() override;

    // Hides or shows the object with its batch window; nothing when it is so already.
    void Hide() override;
    void Show();
    bool IsVisible() const override { return !hidden_; }
    int GetKind() const override { return kind_; }
    glm::vec3 MarkerOrigin() const override { return anchor; }
    // The origin risen by rise, projected.
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override;
    void CountAgentAction(int, bool) override {}
    void SetRelayFlag(bool) override {}

    // The anchors projected through g_drawing.
    std::optional<glm::vec2> WindowAnchorOnScreen() const override;
    std::optional<glm::vec2> BatchAnchorOnScreen() const override;
    // A 3D line from the window anchor to the position.
    void DrawLeaderLine(int colour) override;
    void DestroyAgentsWindow() override {}
    void DestroyBatchWindow() override;
    void RemoveChart(std::string name) override { removedCharts.push_back(std::move(name)); }

    // Replaces the batch window: a new one named after the object, referenced in the batch list.
    BatchInfoWindow* CreateBatchWindow(const FontEntry* font, int textColour, int backgroundColour,
                                       int frameColour);
    BatchInfoWindow* GetBatchWindow() const { return batchWindow_; }

    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 anchor{0.0f, 0.0f, 0.0f};
    glm::vec3 batchAnchor{0.0f, 0.0f, 0.0f};
    std::vector<std::string> removedCharts;

private:
    int kind_;
    bool hidden_ = false;
    BatchInfoWindow* batchWindow_ = nullptr;
};
