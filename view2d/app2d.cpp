/*
 * Sets up the flat 2D map application. The constructor turns off 3D drawing, records the instance
 * in g_app2d and builds the help window. LoadResources loads fonts and builds the help bar, then
 * loads the logo, the map pictures for each zoom in a size chosen by screen width, the town
 * sprites and all car sprites. UpdateFrame lets communication lines fade while they are shown. The
 * help bar reflects the toggles as they stand when BuildHelpBar runs.
 */
#include "view2d/app2d.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/text_window.h"
#include "shell/help_bar.h"

#include <cstdio>
#include <string>
#include <string_view>

// Set by the constructor, and cleared by the destructor only if it still points at that instance.
App2D* g_app2d = nullptr;

namespace {

// Between the help bar's segments.
constexpr std::string_view kGap = "      ";

// The cars' sprites by number, each in three sizes.
constexpr int kCarSprites = 25;
constexpr const char* kCarSizes[] = {"SMALL", "MEDIUM", "LARGE"};

// The map pictures of a screen this wide, and where the map's top edge stands on it.
struct MapSet {
    int size;
    int scrollY;
};

// Picks a map picture set by screen width. For example, a width of 1000 gives the 800 set, with
// the map's top edge at 100.
MapSet MapSetFor(int screenWidth) {
    if (screenWidth < 800)
        return {640, 80};
    if (screenWidth < 1024)
        return {800, 100};
    return {1024, 128};
}

std::string Spaced(std::string_view text) {
    return std::string(text) + std::string(kGap);
}

// "SPRITE_CAR<nn>_<size>" with the number in two digits.
std::string CarSpriteName(int number, const char* size) {
    // Example: 7 and "LARGE" give SPRITE_CAR07_LARGE. Numbers from 10 upward get no padding.
    return std::string("SPRITE_CAR") + (number < 10 ? "0" : "") + std::to_string(number) + "_" +
           size;
}

} // namespace

App2D::App2D(engine::Environment* registry)
    : AppBase(registry), backgroundColour_(FindRGB(75, 96, 142)),
      accessibilityColour_(FindRGB(150, 137, 98)), townRangeColour_(FindRGB(120, 140, 192)) {
    // The flat map has no 3D view: the frame never moves a camera or draws a scene.
    SetDraw3D(false);
    g_app2d = this;
    FontEntry* font = LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR"));
    // Made before the run call makes the palette: the colours come from the canvas.
    const int white = FindRGB(255, 255, 255);
    helpWindow_ = std::make_unique<TextWindow>("HelpWindow", font, white, FindRGB(0, 0, 0), white);
}

App2D::~App2D() {
    helpWindow_.reset();
    hover_.Clear();
    if (g_app2d == this)
        g_app2d = nullptr;
}

// There are no menus, so there is nothing to create here and no command to handle below.
void App2D::CreateMenus() {
}

void App2D::OnMenuCommand(int) {
}

bool App2D::LoadResources() {
    std::printf("Loading fonts ... ");
    for (const char* key : {"FONT_MENU_REGULAR", "FONT_WINDOW_REGULAR", "FONT_WINDOW_BOLD"})
        LoadFont(key, g_config->Get(key));
    std::printf("Done.\n");

    // Runs after the fonts are loaded. The help bar takes the toggles as they are at this point.
    CreateMenus();
    BuildHelpBar();

    std::printf("Loading bitmaps ... ");
    logo_ = LoadSprite("SPRITE_LOGO", g_config->Get("SPRITE_LOGO"));
    const MapSet set = MapSetFor(GetScreenWidth());
    // Each zoom from kMinZoom to kMaxZoom gets a sprite named SPRITE_MAP_<zoom>x, loaded from the
    // config key of the chosen size, for example SPRITE_MAP_800_2x. The 1x picture is the one kept
    // for drawing.
    for (int zoom = MapView::kMinZoom; zoom <= MapView::kMaxZoom; ++zoom) {
        const std::string suffix = "_" + std::to_string(zoom) + "x";
        const std::string key = "SPRITE_MAP_" + std::to_string(set.size) + suffix;
        LoadSprite("SPRITE_MAP" + suffix, g_config->Get(key));
    }
    // The map is square, at the pixel size of the chosen set.
    map_.width = map_.height = set.size;
    map_.scrollY = set.scrollY;
    mapPicture_ = FindSprite("SPRITE_MAP_1x", true);
    for (const char* key : {"SPRITE_CITY_SMALL", "SPRITE_CITY_MEDIUM", "SPRITE_CITY_LARGE"})
        LoadSprite(key, g_config->Get(key));
    // 25 numbers in three sizes load 75 car sprites, each looked up in the config by its own
    // sprite name.
    for (int number = 1; number <= kCarSprites; ++number) {
        for (const char* size : kCarSizes) {
            const std::string name = CarSpriteName(number, size);
            LoadSprite(name, g_config->Get(name));
        }
    }
    std::printf("Done.\n");
    return true;
}

void App2D::UpdateFrame() {
    // Connection lines decay only while communication is shown.
    if (toggles_.communication)
        GetObjectTable().DecayConnections();
}

void App2D::BuildHelpBar() {
    const std::string vehicles = Spaced(" - toggle infos for vehicles");
    const std::string locations = Spaced(" - toggle infos for locations");
    const std::string details = Spaced(" - toggle agent details");
    const std::string charts = Spaced(" - toggle charts");
    const std::string batches = Spaced(" - toggle batches");
    const std::string range = Spaced(" - switch visibility range");
    const std::string communication = Spaced(" - toggle communication");
    const std::string accessibility = Spaced(" - toggle accessibility");
    const std::string dots = Spaced(" - switch stand-in dots");
    const DisplayToggles2D& t = toggles_;
    // The third field of each segment is the state of its feature. R and S count as on when either
    // of their two toggles is on.
    const HelpSegment segments[] = {
        {"V", vehicles, t.windows.vehicleInfos, false},
        {"L", locations, t.windows.townInfos, false},
        {"D", details, t.agentDetails, false},
        {"G", charts, t.windows.charts, false},
        {"B", batches, t.windows.batches, false},
        {"T", " - toggle actions", t.actions, true},
        {"              R", range, t.townRanges || t.vehicleRanges, false},
        {"C", communication, t.communication, false},
        {"A", accessibility, t.accessibility, false},
        {"S", dots, t.flagDots || t.relayDots, false},
        {"X", " / ", true, false},
        {"Z", " - zoom in/out", true, false},
    };
    FillHelpBar(*helpWindow_, segments, GetScreenWidth(), GetScreenHeight());
}

void App2D::ForgetWindow(const OverlayWindow* window) {
    hover_.ForgetWindow(window);
}

std::optional<glm::vec2> App2D::PointOnScreen(const glm::vec3& point) const {
    // Drops z: the point's x and y go through the map's screen mapping, which may return none.
    return map_.ScreenOfPoint(glm::vec2(point.x, point.y));
}
