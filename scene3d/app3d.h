#pragma once

#include "base/config_number.h"
#include "scene3d/model_resources.h"
#include "scene3d/world_factory.h"
#include "shell/app_base.h"
#include "shell/display_toggles.h"
#include "shell/hover_windows.h"
#include "shell/pair_lines.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

class LODMesh;
class OverlayWindow;
class SpriteEntry;
class TextWindow;

// What the 3D overlay shows, as the keys switch it (the letter in brackets).
struct DisplayToggles3D : DisplayToggles {
    // (F) Windows beyond their distance limits hidden.
    bool infosFiltering = false;
    // (M) The map picture instead of the 3D view.
    bool mapMode = false;
};

// The application of the 3D program: the shell's application with the 3D view's hooks. It owns
// the display toggles and the help bar that lists them, the camera popup menu, the hover stack,
// the town houses' scenery, what the 3D models load once and the world factory that makes the
// simulation's objects from them; it answers keys, clicks and menu
// commands, and each frame lets the communication lines fade and draws the overlay over the 3D
// view. One per process at a time (the layers below reach it through g_world, g_drawing and
// g_overlay); tests make one after another. Main thread only.
class App3D : public AppBase {
public:
    // Starts the application (AppBase), loads FONT_WINDOW_REGULAR (a font that cannot be loaded
    // ends the program here, with every member of this class safe to destroy) and makes the help
    // window.
    explicit App3D(engine::Environment* registry);
    // Deletes the help window and the hover copies; the displayed objects go with AppBase.
    ~App3D() override;

    // Opens the camera popup menu anew (hidden) with its six items, in FONT_MENU_REGULAR (loaded
    // at the first call); at start and after every RESET.
    void CreateMenus() override;
    // Loads the fonts, menu, help bar, logo, map picture of the screen width and the 200 car
    // textures, then makes the town houses; always true (a resource that cannot be loaded ends
    // the program), printing each step's "Loading ... Done." line.
    bool LoadResources() override;
    // Lets the communication lines fade by one frame, unless in map mode or with communication
    // off.
    void UpdateFrame() override;
    // The overlay of the frame (app3d_overlay.cpp): outside map mode the dots, range circles,
    // lines, windows, action icons, hover stack and help bar; in map mode the map picture; the
    // logo in both.
    void DrawOverlay() override;
    // The keys of the 3D view (app3d_keys.cpp): the toggles (letters, either case; all but M
    // inert in map mode), the shared keys and F1 to F3 for the cameras.
    void OnKey(int key) override;
    // A left click hides a shown menu, or goes to a shown analyser, or selects in the window
    // under the mouse, or else follows the vehicle under it (its next viewpoint when followed
    // already) or detaches and levels the camera. A right click hides a shown menu, or goes to a
    // shown analyser, or opens the menu at the point (app3d_mouse.cpp).
    void OnMouseDown(int x, int y, int button) override;
    // Nothing.
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseMove(int x, int y) override;
    // Popup items 1 to 6: static view, flyby 1, flyby 2, detach, only the followed vehicle
    // shown, all vehicles shown; other numbers do nothing.
    void OnMenuCommand(int item) override;

    // Refills the help bar from the toggles.
    void BuildHelpBar();
    // The relay dots toggle, which visibility messages ask.
    bool IsRelayDotsShown() const override { return toggles_.relayDots; }
    // The hovered window or chart that goes is forgotten.
    void ForgetWindow(const OverlayWindow* window) override;

    // The overlay's parts (app3d_overlay.cpp). Lines between the batch anchors of the objects of
    // the table's pairs, in the pass's colours.
    void DrawAccessibilityLines();
    void DrawCommunicationLines();
    void DrawAccessibilityAndCommunicationLines();
    // From the relation window's object to the object of the entry under the point, or to those
    // of every entry of the column whose heading is under it; objects that do not exist are
    // skipped.
    void DrawRelationLines(OverlayWindow* window, int x, int y);
    // The hover pass and the hover stack's drawing (HoverWindows) with this application's
    // toggles; WindowAt is the shared hit test with them.
    void UpdateHoverWindows(int x, int y);
    void DrawHoverWindows();
    OverlayWindow* WindowAt(int x, int y);

    // The scenery (town_houses.cpp): the 51 houses of the town-house table in its order, each a
    // displayed object of id -1 with three levels, stood on the terrain.
    void CreateTownHouses();
    // One house of the type: its three thresholds read at the type's first house, its three
    // models, the displayed object, its first model stood on the terrain at (x, z) turned by the
    // heading (radians).
    void AddHouse1(std::string_view name, double x, double z, double heading);
    void AddHouse2(std::string_view name, double x, double z, double heading);
    void AddHouse3(std::string_view name, double x, double z, double heading);
    void AddHouse4(std::string_view name, double x, double z, double heading);
    void AddHouse5(std::string_view name, double x, double z, double heading);
    void AddHouse6(std::string_view name, double x, double z, double heading);
    // Scatters 5000 palm trees "tree0" ... over the ground: each drawn at random until the
    // clamped terrain height under it is above 0.3, stood there tilted with the slope. A tree
    // that 10,000 draws do not place is released and no further tree is made; those placed stay.
    // Nothing in the program calls it.
    void PlacePalmTrees();

    const DisplayToggles3D& GetToggles() const { return toggles_; }
    TextWindow* GetHelpWindow() const { return helpWindow_.get(); }
    const HoverWindows& GetHover() const { return hover_; }
    // The logo and the map picture, once loaded.
    SpriteEntry* GetLogo() const { return logo_; }
    SpriteEntry* GetMapPicture() const { return mapPicture_; }
    // What the 3D models of this application load once.
    ModelResources& GetModelResources() { return modelResources_; }

protected:
    // The camera modes that keys, menu items and clicks switch (app3d_mouse.cpp).
    void StaticView();
    void StartFlyby1();
    void StartFlyby2();
    void DetachAndLevel();
    // Follows the vehicle: its next viewpoint when it is followed already, else its first.
    void Follow(LODMesh& vehicle);

private:
    template <int Type> void AddHouse(std::string_view name, double x, double z, double heading);
    // The dots, range circles and lines of the overlay outside map mode.
    void DrawMarks();
    void DrawDots();
    // The four window lists by their toggles and distance filters.
    void DrawWindows();
    void DrawLines(LinePass pass);

    DisplayToggles3D toggles_;
    std::unique_ptr<TextWindow> helpWindow_;
    HoverWindows hover_;
    SpriteEntry* logo_ = nullptr;
    SpriteEntry* mapPicture_ = nullptr;
    ModelResources modelResources_;
    // Makes the objects of the simulation's CREATE messages from the same resources.
    WorldFactory worldFactory_{modelResources_};

    // Kept for the life of the application, each taken at its first use.
    FontEntry* menuFont_ = nullptr;
    SpriteEntry* dot1_ = nullptr;
    SpriteEntry* dot2_ = nullptr;
    // The accessibility lines and vehicle range circles, and the town range circles.
    int accessibilityColour_ = 0;
    int townRangeColour_ = 0;
    std::optional<int> logoX_;
    ConfigNumber filterCars_{"WINDOW_FILTER_DIST_CARS"};
    ConfigNumber filterCities_{"WINDOW_FILTER_DIST_CITIES"};
    ConfigNumber filterCharts_{"WINDOW_FILTER_DIST_CHARTS"};
    ConfigNumber filterDetails_{"WINDOW_FILTER_DIST_DETAILS"};
    ConfigNumber actionIconThreshold_{"ACTION_ICON_THRESHOLD"};
    std::array<std::array<ConfigNumber, 3>, 6> houseThresholds_ = {{
        {ConfigNumber("HOUSE1_LOD_THRESHOLD1"), ConfigNumber("HOUSE1_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE1_LOD_THRESHOLD3")},
        {ConfigNumber("HOUSE2_LOD_THRESHOLD1"), ConfigNumber("HOUSE2_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE2_LOD_THRESHOLD3")},
        {ConfigNumber("HOUSE3_LOD_THRESHOLD1"), ConfigNumber("HOUSE3_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE3_LOD_THRESHOLD3")},
        {ConfigNumber("HOUSE4_LOD_THRESHOLD1"), ConfigNumber("HOUSE4_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE4_LOD_THRESHOLD3")},
        {ConfigNumber("HOUSE5_LOD_THRESHOLD1"), ConfigNumber("HOUSE5_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE5_LOD_THRESHOLD3")},
        {ConfigNumber("HOUSE6_LOD_THRESHOLD1"), ConfigNumber("HOUSE6_LOD_THRESHOLD2"),
         ConfigNumber("HOUSE6_LOD_THRESHOLD3")},
    }};
    std::array<ConfigNumber, 3> palmThresholds_ = {ConfigNumber("PALMTREE_LOD_THRESHOLD1"),
                                                   ConfigNumber("PALMTREE_LOD_THRESHOLD2"),
                                                   ConfigNumber("PALMTREE_LOD_THRESHOLD3")};
};
