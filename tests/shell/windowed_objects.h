#pragma once

// What the application's window tests share: the configuration keys of the windows, the arrow
// picture of the batch windows, and a displayed object of the application's list that owns
// windows (a stand-in owner held by a model object, so that the application releases it with
// its other objects).

#include "shell/model_object.h"
#include "tests/support/window_owner_stand_in.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

// The window keys: border 2, no minimum size, icons of 8 pixels, the arrow of arrow.png, bars
// 8 high and 100 long, upright columns 6 wide and 40 high.
inline std::string WindowKeys() {
    return "WINDOW_BORDER_SIZE=2\nWINDOW_MIN_WIDTH=0\nWINDOW_MIN_HEIGHT=0\n"
           "WINDOWAGENTS_ICON_SIZE=8\nSPRITE_BATCH_ARROW=arrow.png\nACTION_TIMEOUT=2\n"
           "ACTION_SPEED_COEF=0.1\nWINDOWCHART2_BAR_WIDTH=8\nWINDOWCHART2_BAR_LENGTH=100\n"
           "WINDOWCHART1_BAR_WIDTH=6\nWINDOWCHART1_BAR_HEIGHT=40\n";
}

// An opaque arrow picture of one colour in the working folder.
inline void WriteArrow(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    stbi_write_png("arrow.png", width, height, 4, rgba.data(), width * 4);
}

class ListedOwner : public ModelObject {
public:
    ListedOwner(std::string_view name, int id, int kind = kVehicle)
        : ModelObject(name, id), owner(name, id, kind) {}

    ModelNode* GetCurrentModel() const override { return nullptr; }
    void UpdateLOD(const engine::Vec3&) override {}
    void Hide() override { owner.Hide(); }
    bool IsVisible() const override { return owner.IsVisible(); }
    int GetKind() const override { return owner.GetKind(); }
    glm::vec3 MarkerOrigin() const override { return owner.MarkerOrigin(); }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override {
        return owner.MarkerScreenPoint(origin, rise);
    }
    void CountAgentAction(int row, bool running) override { owner.CountAgentAction(row, running); }
    void Release() override { g_app->GetObjects().Remove(this); }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override {
        return owner.WindowAnchorOnScreen();
    }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override {
        return owner.BatchAnchorOnScreen();
    }
    void DrawLeaderLine(int colour) override { owner.DrawLeaderLine(colour); }

    StandInOwner owner;
};
