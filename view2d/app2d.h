#pragma once

#include "shell/app_base.h"
#include "shell/display_toggles.h"
#include "shell/hover_windows.h"
#include "shell/pair_lines.h"
#include "view2d/map_factory.h"
#include "view2d/map_view.h"

#include <array>
#include <memory>
#include <optional>

class OverlayWindow;
class SpriteEntry;
class TextWindow;

// What the 2D overlay shows, as the keys switch it (the letter in brackets).
struct DisplayToggles2D : DisplayToggles {
    // (D) Agents windows drawn expanded, with their agent rows.
    bool agentDetails = false;
};

// The application of the 2D program: the shell's application drawing a flat map with its map
// objects (view2d/map_object.h) instead of a 3D view. It owns the display toggles and the help bar
// that lists them, the map's place on the screen (size, zoom, scroll) and the hover stack; it
// answers keys (toggles, zoom, the shared recorder, frame-rate and analyser keys) and the mouse
// (agent rows, dragging the map), and each frame lets the communication lines fade and paints the
// whole picture. One per process while it exists (g_app2d); tests make one after another. Main
// thread only.
class App2D : public AppBase {
public:
    // Starts the application (AppBase) with the 3D view off, loads FONT_WINDOW_REGULAR (a font
    // that cannot be loaded ends the program here, with every member of this class safe to
    // destroy) and makes the help window.
    explicit App2D(engine::Environment* registry);
    // Deletes the help window and the hover copies; the displayed objects go with AppBase.
    ~App2D() override;

    // Nothing: the flat map has no menu.
    void CreateMenus() override;
    // Loads the fonts, builds the help bar, loads the logo, the three map pictures of the screen
    // width (cached as SPRITE_MAP_1x to SPRITE_MAP_3x; below 800 pixels the 640 set with scroll y
    // 80, below 1024 the 800 set with 100, else the 1024 set with 128), the town sprites and the
    // 75 car sprites; always true (a resource that cannot be loaded ends the program), printing
    // each step's "Loading ... Done." line.
    bool LoadResources() override;
    // Lets the communication lines fade by one frame while communication is on.
    void UpdateFrame() override;
    // The whole picture of the frame (app2d_overlay.cpp): background, map picture, objects,
    // lines, windows, action icons, hover stack, help bar and logo.
    void DrawOverlay() override;
    // The keys (app2d_keys.cpp): the toggles and zoom by letter (either case) and the shared keys.
    void OnKey(int key) override;
    // A click goes to a shown analyser, or with button 1 toggles the agent row under it, or else
    // starts dragging the map (app2d_mouse.cpp).
    void OnMouseDown(int x, int y, int button) override;
    // Ends dragging.
    void OnMouseUp(int x, int y, int button) override;
    // While dragging, moves the map with the mouse.
    void OnMouseMove(int x, int y) override;
    // Nothing.
    void OnMenuCommand(int item) override;

    // Refills the help bar from the toggles.
    void BuildHelpBar();
    // Zooms in (by 1, to at most 3) or out (to at least 1) about the screen's centre, takes the
    // zoom's map picture and rebuilds the help bar.
    void ZoomIn();
    void ZoomOut();
    // The relay dots toggle, which visibility messages ask.
    bool IsRelayDotsShown() const override { return toggles_.relayDots; }
    // The hovered window or chart that goes is forgotten.
    void ForgetWindow(const OverlayWindow* window) override;
    // The screen point of a free batch window's map point (x, y): never missing.
    std::optional<glm::vec2> PointOnScreen(const glm::vec3& point) const override;

    // The overlay's parts (app2d_overlay.cpp). The objects with their screen positions worked
    // out, range circles, lines, sprites, dots, windows, action icons and the hovered relation
    // window's lines, with the mouse at (x, y).
    void DrawObjects(int mouseX, int mouseY);
    // Lines between the screen positions of the objects of the table's pairs, in the pass's
    // colours.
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

    // What this application's message processing makes: map objects and free batch windows.
    MapFactory& GetMapFactory() { return mapFactory_; }

    int GetMapWidth() const { return map_.width; }
    int GetMapHeight() const { return map_.height; }
    int GetScrollX() const { return map_.scrollX; }
    int GetScrollY() const { return map_.scrollY; }
    int GetZoom() const { return map_.zoom; }
    const MapView& GetMapView() const { return map_; }
    const DisplayToggles2D& GetToggles() const { return toggles_; }
    bool IsDragging() const { return dragging_; }
    TextWindow* GetHelpWindow() const { return helpWindow_.get(); }
    const HoverWindows& GetHover() const { return hover_; }
    // The logo and the map picture of the current zoom, once loaded.
    SpriteEntry* GetLogo() const { return logo_; }
    SpriteEntry* GetMapPicture() const { return mapPicture_; }

private:
    void DrawLines(LinePass pass);
    void DrawDots();
    void DrawWindows();
    void ZoomTo(int zoom);

    MapFactory mapFactory_;
    DisplayToggles2D toggles_;
    std::unique_ptr<TextWindow> helpWindow_;
    HoverWindows hover_;
    SpriteEntry* logo_ = nullptr;
    SpriteEntry* mapPicture_ = nullptr;
    MapView map_;
    bool dragging_ = false;
    int dragX_ = 0;
    int dragY_ = 0;

    // Kept for the life of the application: the colours, made at its start; the dot sprites of
    // zoom 1, 2 and 3, loaded at the first frame with dots; the logo's x, at the first frame
    // with a logo.
    int backgroundColour_ = 0;
    int accessibilityColour_ = 0;
    int townRangeColour_ = 0;
    std::array<SpriteEntry*, 3> flagDots_{};
    std::array<SpriteEntry*, 3> relayDots_{};
    std::optional<int> logoX_;
};

// The 2D application while it exists; null before and after.
extern App2D* g_app2d;
