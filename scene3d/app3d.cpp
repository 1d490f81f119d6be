/*
 * Sets up the 3D application's fonts, help window, popup menu, sprites, car textures and town
 * houses, all looked up by keys in g_config. The constructor makes only the help window.
 * LoadResources does the rest in a fixed order and prints progress. BuildHelpBar turns the current
 * toggles into help-bar segments and is called again whenever a toggle changes. UpdateFrame lets
 * the object table's connections decay once per frame, except in map mode or when communication is
 * off.
 */
#include "scene3d/app3d.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/popup_menu.h"
#include "overlay/text_window.h"
#include "shell/help_bar.h"

#include <cstdio>
#include <string>

namespace {

// The camera menu's items, command n for item n.
constexpr const char* kMenuItems[] = {
    "Camera Static View",         "Camera Flyby 1",    "Camera Flyby 2", "Detach Camera",
    "Show Only Followed Vehicle", "Show All Vehicles",
};

// Between the help bar's segments.
constexpr std::string_view kGap = "      ";

// The cars' textures: 25 of them at each of the 4 levels.
constexpr int kCarTextures = 25;
constexpr int kCarLevels = 4;

// "<prefix><nn>_LOD<level>" with the number in two digits.
std::string CarTextureName(std::string_view prefix, int number, int level) {
    // For example, ("TEXTURE_CAR2_SKELET_TEXTURE", 7, 3) gives
    // "TEXTURE_CAR2_SKELET_TEXTURE07_LOD3", while 12 gives "...12_LOD3".
    return std::string(prefix) + (number < 10 ? "0" : "") + std::to_string(number) + "_LOD" +
           std::to_string(level);
}

std::string Spaced(std::string_view text) {
    // The trailing gap separates this segment from the next one in the bar.
    return std::string(text) + std::string(kGap);
}

} // namespace

App3D::App3D(engine::Environment* registry)
    : AppBase(registry), accessibilityColour_(FindRGB(150, 137, 98)),
      townRangeColour_(FindRGB(120, 140, 192)) {
    // The font is registered under the same name as its config key.
    FontEntry* font = LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR"));
    // Made before the run call makes the palette: the colours come from the canvas.
    const int white = FindRGB(255, 255, 255);
    helpWindow_ = std::make_unique<TextWindow>("HelpWindow", font, white, FindRGB(0, 0, 0), white);
}

App3D::~App3D() {
    // Runs while AppBase's members still exist, because the base destructor runs after this body.
    helpWindow_.reset();
    hover_.Clear();
}

void App3D::CreateMenus() {
    // Loaded only once; later calls after a reset reuse the font but open a new menu.
    if (menuFont_ == nullptr)
        menuFont_ = LoadFont("FONT_MENU_REGULAR", g_config->Get("FONT_MENU_REGULAR"));
    PopupMenu* menu = OpenPopupMenu(menuFont_);
    // Stays hidden until a right click shows it at the mouse.
    menu->Hide();
    for (const char* item : kMenuItems)
        menu->AddItem(item);
}

bool App3D::LoadResources() {
    std::printf("Loading fonts ... ");
    for (const char* key : {"FONT_MENU_REGULAR", "FONT_WINDOW_REGULAR", "FONT_WINDOW_BOLD"})
        LoadFont(key, g_config->Get(key));
    std::printf("Done.\n");

    CreateMenus();
    BuildHelpBar();

    std::printf("Loading bitmaps ... ");
    logo_ = LoadSprite("SPRITE_LOGO", g_config->Get("SPRITE_LOGO"));
    const int width = GetScreenWidth();
    // Widths below 800 take the 640 map, 800 to 1023 take the 800 map, and 1024 or more take the
    // 1024 map.
    const char* mapKey = width < 800    ? "SPRITE_MAP_640"
                         : width < 1024 ? "SPRITE_MAP_800"
                                        : "SPRITE_MAP_1024";
    mapPicture_ = LoadSprite("SPRITE_MAP", g_config->Get(mapKey));
    std::printf("Done.\n");

    std::printf("Loading textures ... ");
    // Car 1's cabin materials drop the digit after CAR from their keys' names; the vehicle
    // models look them up by those names.
    for (int i = 1; i <= kCarTextures; ++i) {
        // For example, i=3 and level 2 register "TEXTURE_CAR_KABINA_TEXTURE03_LOD2" from the
        // config key "TEXTURE_CAR1_KABINA_TEXTURE03_LOD2".
        for (int level = 1; level <= kCarLevels; ++level)
            LoadTexture(CarTextureName("TEXTURE_CAR_KABINA_TEXTURE", i, level),
                        g_config->Get(CarTextureName("TEXTURE_CAR1_KABINA_TEXTURE", i, level)));
    }
    // Car 2's skeleton textures use the same string for the texture name and the config key.
    for (int i = 1; i <= kCarTextures; ++i) {
        for (int level = 1; level <= kCarLevels; ++level) {
            const std::string key = CarTextureName("TEXTURE_CAR2_SKELET_TEXTURE", i, level);
            LoadTexture(key, g_config->Get(key));
        }
    }
    std::printf("Done.\n");

    std::printf("Creating houses ... ");
    CreateTownHouses();
    std::printf("Done.\n");
    return true;
}

void App3D::UpdateFrame() {
    // Both conditions must hold, so the lines stay frozen on the map or while communication is
    // hidden.
    if (!toggles_.mapMode && toggles_.communication)
        GetObjectTable().DecayConnections();
}

void App3D::BuildHelpBar() {
    const std::string vehicles = Spaced(" - toggle infos for vehicles");
    const std::string locations = Spaced(" - toggle infos for locations");
    const std::string filtering = Spaced(" - toggle infos filtering");
    const std::string charts = Spaced(" - toggle charts");
    const std::string batches = Spaced(" - toggle batches");
    const std::string dots = Spaced(" - switch stand-in dots");
    const std::string communication = Spaced(" - toggle communication");
    const std::string accessibility = Spaced(" - toggle accessibility");
    const std::string range = Spaced(" - switch visibility range");
    const DisplayToggles3D& t = toggles_;
    // The S segment counts as on when either dot toggle is on, and the R segment when either range
    // toggle is on.
    const HelpSegment segments[] = {
        {"V", vehicles, t.windows.vehicleInfos, false},
        {"L", locations, t.windows.townInfos, false},
        {"F", filtering, t.infosFiltering, false},
        {"G", charts, t.windows.charts, false},
        {"B", batches, t.windows.batches, false},
        {"T", " - toggle actions", t.actions, true},
        {"               S", dots, t.flagDots || t.relayDots, false},
        {"C", communication, t.communication, false},
        {"A", accessibility, t.accessibility, false},
        {"R", range, t.vehicleRanges || t.townRanges, false},
        {"M", " - toggle map", t.mapMode, false},
    };
    // Laid out against the current screen size on every rebuild.
    FillHelpBar(*helpWindow_, segments, GetScreenWidth(), GetScreenHeight());
}

void App3D::ForgetWindow(const OverlayWindow* window) {
    hover_.ForgetWindow(window);
}
