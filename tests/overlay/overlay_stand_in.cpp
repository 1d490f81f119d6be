#include "tests/overlay/overlay_stand_in.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "engine/font.h"
#include "protocol/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <unistd.h>

namespace {

class PlainTexture : public engine::TextureHandle {
public:
    PlainTexture(int width, int height) : TextureHandle(width, height) {}
};

// The 256-byte buffer cuts off longer output; names and drawn text are appended after formatting,
// so they survive whole.
template <class... T> std::string Format(const char* format, T... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

OverlayStandIn::OverlayStandIn() {
    CreatePalette([this](int r, int g, int b) { return FindRGB(r, g, b); });
}

OverlayStandIn::~OverlayStandIn() {
    for (WindowRefList& list : lists)
        list.Clear();
}

// Packs as 0xRRGGBB, the same packing as the fixture's Rgb: (255, 128, 0) gives 0xFF8000, which
// %06x prints as ff8000.
int OverlayStandIn::FindRGB(int r, int g, int b) const {
    return r << 16 | g << 8 | b;
}

void OverlayStandIn::DrawLine(double x1, double y1, double x2, double y2, int colour) {
    // %g drops the decimals of whole values, so 10.0 prints as 10, as the tests' expected lines
    // assume.
    calls.push_back(Format("line %g %g %g %g %06x", x1, y1, x2, y2, colour));
}

void OverlayStandIn::DrawBox(int x, int y, int width, int height, int colour) {
    calls.push_back(Format("box %d %d %d %d %06x", x, y, width, height, colour));
}

void OverlayStandIn::DrawText(std::string_view text, const FontEntry* font, int x, int y,
                              int colour) {
    calls.push_back(Format("text %d %d %06x ", x, y, colour) + font->GetName() + " " +
                    std::string(text));
}

void OverlayStandIn::DrawSprite(const SpriteEntry* sprite, int x, int y) {
    calls.push_back(Format("sprite %d %d ", x, y) + sprite->GetName());
}

double OverlayStandIn::DrawDottedLine(double, double, double, double, double, int, int,
                                      double phase) {
    return phase;
}

bool OverlayStandIn::ProjectToScreen(const engine::Vec3& world, float out[2]) const {
    // A z of exactly 0 also counts as behind the camera; points in front keep their x and y
    // unchanged, with no perspective.
    if (world.z <= 0.0f)
        return false;
    out[0] = world.x;
    out[1] = world.y;
    return true;
}

void OverlayStandIn::DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) {
    calls.push_back(Format("line3d %g %g %g %g %g %g %06x", a.x, a.y, a.z, b.x, b.y, b.z, colour));
}

double OverlayStandIn::DrawDottedLine3D(const engine::Vec3&, const engine::Vec3&, double, int, int,
                                        double phase) {
    return phase;
}

SpriteEntry* OverlayStandIn::LoadSprite(std::string_view name, const std::string&) {
    // Later loads of a name return the first sprite, whatever the file, with the size that
    // arrowWidth and arrowHeight had at the first load.
    if (SpriteEntry* sprite = sprites.Find(name))
        return sprite;
    auto* sprite = new SpriteEntry(
        name, engine::Pixmap::Create(std::make_shared<PlainTexture>(arrowWidth, arrowHeight)));
    sprites.Add(sprite);
    return sprite;
}

void OverlayStandIn::SendToPeer(const std::vector<std::uint8_t>& frame) {
    static const std::map<int, std::string> kNames = {
        {32, "AGENT_SELECT"},    {33, "AGENT_DESELECT"}, {38, "HUMRED_SELECT"},
        {39, "HUMRED_DESELECT"}, {41, "REQUEST_SELECT"}, {42, "REQUEST_DESELECT"}};
    std::string line = kNames.at(frame.at(0));
    if (frame.size() > 5) {
        // The name runs from byte 5 to the first zero byte, or to the end of the frame when there
        // is none.
        const auto zero = std::find(frame.begin() + 5, frame.end(), 0);
        line += " " + std::string(frame.begin() + 5, zero);
        // An id is added only when exactly two bytes follow that zero, read low byte first: 0, 5,
        // 0 after the name gives 5.
        if (frame.end() - zero == 3)
            line += " " + std::to_string(zero[1] | zero[2] << 8);
    }
    traffic.push_back(line);
}

void OverlayStandIn::ClearBatchWindows() {
    // Recorded before the destruction, so anything written while the windows are destroyed comes
    // after this line.
    traffic.push_back("clear batch windows");
    DestroyBatchWindows(lists[3]);
}

WindowRefList& OverlayStandIn::WindowList(WindowListKind list) {
    return lists[static_cast<std::size_t>(list)];
}

WindowSize OverlayStandIn::MinimumSize(MinimumSizeKind kind) {
    std::optional<WindowSize>& size = minimumSizes_[static_cast<std::size_t>(kind)];
    if (!size) {
        ++minimumReads;
        size = WindowSize{std::atoi(g_config->Get("WINDOW_MIN_WIDTH")),
                          std::atoi(g_config->Get("WINDOW_MIN_HEIGHT"))};
    }
    return *size;
}

std::optional<glm::vec2> OverlayStandIn::PointOnScreen(const glm::vec3& point) const {
    float screen[2];
    if (!ProjectToScreen(point, screen))
        return std::nullopt;
    return glm::vec2(screen[0], screen[1]);
}

float OverlayStandIn::DistanceFromCamera(const glm::vec3& point) const {
    return glm::distance(point, camera);
}

std::vector<std::string> OverlayStandIn::TakeCalls() {
    return std::exchange(calls, {});
}

std::vector<std::string> OverlayStandIn::TakeTraffic() {
    return std::exchange(traffic, {});
}

std::unique_ptr<FontEntry> TestFont(const std::string& name, int size) {
    return std::make_unique<FontEntry>(
        name,
        engine::FontServer().LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size));
}

ScopedConfig::ScopedConfig(const std::string& text) {
    path_ = (std::filesystem::temp_directory_path() / "tavril-overlay-XXXXXX").string();
    // mkstemp fills in the XXXXXX of path_ in place and creates the file, which the stream then
    // writes.
    const int fd = mkstemp(path_.data());
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path_, std::ios::binary) << text;
    // g_config is global, so only one ScopedConfig may live at a time; the fixture resets the old
    // one before making the next.
    g_config = new AppConfig(path_);
}

ScopedConfig::~ScopedConfig() {
    delete g_config;
    g_config = nullptr;
    std::filesystem::remove(path_);
}
