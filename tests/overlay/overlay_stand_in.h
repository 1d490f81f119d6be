#pragma once

// The application as the overlay windows see it, without engine or program: the world's agent
// and marker lists, drawing services that write every call down as a line of text, and an
// overlay host that writes down the frames the windows send and its clearings of the batch
// windows, and keeps the four window lists and the minimum sizes (with a count of their reads).
// World points project to the screen as (x, y) while z is above 0 and lie behind the camera
// otherwise.

#include "base/drawing_services.h"
#include "base/font_entry.h"
#include "base/sprite_entry.h"
#include "overlay/overlay_host.h"
#include "overlay/window_ref.h"
#include "tests/support/world_stand_in.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OverlayStandIn : public WorldStandIn, public DrawingServices, public OverlayHost {
public:
    OverlayStandIn();
    ~OverlayStandIn() override;

    int FindRGB(int r, int g, int b) const override;
    int GetScreenWidth() const override { return 640; }
    int GetScreenHeight() const override { return 480; }
    void DrawLine(double x1, double y1, double x2, double y2, int colour) override;
    void DrawThickLine(double, double, double, double, int) override {}
    void DrawBox(int x, int y, int width, int height, int colour) override;
    void DrawCircle(double, double, double, int, int) override {}
    void DrawText(std::string_view text, const FontEntry* font, int x, int y, int colour) override;
    void DrawSprite(const SpriteEntry* sprite, int x, int y) override;
    void DrawPixel(double, double, int) override {}
    double DrawDottedLine(double, double, double, double, double, int, int, double) override;
    bool ProjectToScreen(const engine::Vec3& world, float out[2]) const override;
    void DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) override;
    void DrawThickLine3D(const engine::Vec3&, const engine::Vec3&, int) override {}
    bool DrawPixel3D(const engine::Vec3&, int) override { return false; }
    double DrawDottedLine3D(const engine::Vec3&, const engine::Vec3&, double, int, int,
                            double) override;
    // Fonts and sprites are not loaded from files here: LoadSprite makes an empty sprite of
    // arrowSize under the name, once.
    FontEntry* LoadFont(std::string_view, const std::string&) override { return nullptr; }
    FontEntry* FindFont(std::string_view, bool) override { return nullptr; }
    SpriteEntry* LoadSprite(std::string_view name, const std::string& file) override;
    SpriteEntry* FindSprite(std::string_view name, bool) override { return sprites.Find(name); }
    SpriteEntry* LoadTintedSprite(std::string_view, const std::string&, std::uint8_t, std::uint8_t,
                                  std::uint8_t) override {
        return nullptr;
    }

    // Writes down "TYPE" with the name and the id the frame carries, e.g. "AGENT_SELECT ab 5".
    void SendToPeer(const std::vector<std::uint8_t>& frame) override;
    // Writes down "clear batch windows" and destroys them as the application does.
    void ClearBatchWindows() override;
    WindowRefList& WindowList(WindowListKind list) override;
    // Reads the pair of the kind at its first call and counts the reads.
    WindowSize MinimumSize(MinimumSizeKind kind) override;
    void ForgetWindow(const OverlayWindow* window) override { forgotten.push_back(window); }
    std::optional<glm::vec2> PointOnScreen(const glm::vec3& point) const override;
    float DistanceFromCamera(const glm::vec3& point) const override;

    // Every drawing call since the last TakeCalls, one line each.
    std::vector<std::string> TakeCalls();
    // What was sent and cleared since the last TakeTraffic, in order.
    std::vector<std::string> TakeTraffic();

    std::vector<std::string> calls;
    std::vector<std::string> traffic;
    int minimumReads = 0;
    std::vector<const OverlayWindow*> forgotten;
    glm::vec3 camera{0.0f, 0.0f, 0.0f};
    int arrowWidth = 10;
    int arrowHeight = 6;
    SpriteList sprites;
    // Vehicle agents, town agents, charts, batches.
    std::array<WindowRefList, 4> lists;

private:
    std::array<std::optional<WindowSize>, 3> minimumSizes_;
};

// Loads DejaVu Sans at the pixel size as a font entry of that name.
std::unique_ptr<FontEntry> TestFont(const std::string& name, int size);

// Makes the configuration text the program's configuration (a temporary file) and drops it
// when destroyed.
class ScopedConfig {
public:
    explicit ScopedConfig(const std::string& text);
    ~ScopedConfig();

private:
    std::string path_;
};
