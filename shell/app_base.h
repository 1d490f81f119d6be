#pragma once

#include "engine/application.h"
#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/environment.h"
#include "engine/file_system.h"
#include "engine/font.h"
#include "engine/keyboard.h"
#include "engine/loader.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "engine/view.h"
#include "protocol/tick_source.h"
#include "shell/font_entry.h"
#include "shell/material_entry.h"
#include "shell/mesh_factory_entry.h"
#include "shell/sprite_entry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MessageSink;
class NetworkEndpoints;
class PopupMenu;
class TcpServer;

// The command that hides the popup menu; item n of the menu sends kPopupMenuCommand + n.
constexpr std::uint32_t kPopupMenuCommand = 66666;

// The application object of both programs: it starts the engine, owns the engine's interfaces,
// the resource caches and the popup menu, runs the frame and offers the drawing operations. The
// concrete application implements the nine hooks. One per process, reached through g_app.
class AppBase : public engine::Application, public TickSource {
public:
    // Builds the members, sets g_app, starts the engine and reads FPS and APPLICATION_TITLE. Any
    // failure prints its line (or none) and ends the program with exit code 0.
    explicit AppBase(engine::Environment* registry);
    ~AppBase() override;

    // Deletes the application, also a half-built one whose start-up ended the program from inside
    // this class's constructor: that object is still an abstract AppBase, which has no deleting
    // destructor to call, so it is destroyed as an AppBase and its memory freed directly.
    static void Delete(AppBase* app);
    // The memory of an application deleted through AppBase is that of the concrete class:
    // deallocate without a size (and allocate as the pair that goes with it).
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }

    // Disables back-face culling, loads the resources and runs the frame loop until the quit
    // broadcast; returns at once when the resources report failure.
    void Run();

    // Events and the frame.
    bool HandleEvent(engine::Event& event) override;
    void Idle() override;
    void Draw() override;

    // The nine hooks of the concrete application.
    virtual void CreateMenus() = 0;
    virtual bool LoadResources() = 0;
    virtual void UpdateFrame() = 0;
    virtual void DrawOverlay() = 0;
    virtual void OnKey(int key) = 0;
    virtual void OnMouseDown(int x, int y, int button) = 0;
    virtual void OnMouseUp(int x, int y, int button) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnMenuCommand(int item) = 0;

    // Starts the network: the TCP receiver on the first port from firstTcpPort upward that can be
    // listened on, handing every frame from the peer to the sink, and the UDP responder on
    // udpPort. No free TCP port: its line is printed and the program runs on without network. A
    // UDP port that cannot be bound ends the program with exit code 0 and no line. A network
    // thread that needs the program to end asks for it; the next frame then broadcasts quit.
    void StartNetwork(MessageSink& sink, int udpPort, int firstTcpPort);
    // The TCP server that selection messages go out through; null while there is no network.
    TcpServer* GetTcpServer();
    // The virtual clock's current ticks in milliseconds; safe from any thread.
    std::int64_t GetTicks() const override;

    int GetFPS() const { return fps_; }
    int GetScreenWidth() const { return screenWidth_; }
    int GetScreenHeight() const { return screenHeight_; }
    void SetDraw3D(bool on) { draw3D_ = on; }
    void SetDrawOverlay(bool on) { drawOverlay_ = on; }

    // Named resource caches. A load returns the entry cached under the name when there is one,
    // without looking at the file; otherwise it loads the file (relative to the working directory)
    // or ends the program with its line. A find returns the first entry of the name, or null, or
    // ends the program with its line when the entry must exist.
    FontEntry* LoadFont(std::string_view name, const std::string& file);
    FontEntry* FindFont(std::string_view name, bool mustExist);
    SpriteEntry* LoadSprite(std::string_view name, const std::string& file);
    SpriteEntry* FindSprite(std::string_view name, bool mustExist);
    // Always reads the file: its red, green and blue bytes are scaled by red / 255, green / 255
    // and blue / 255 (fractions dropped), alpha kept; the new entry is appended under the name.
    SpriteEntry* LoadTintedSprite(std::string_view name, const std::string& file, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue);
    // The texture file becomes the engine's material `name`, cached under that name.
    MaterialEntry* LoadTexture(std::string_view name, const std::string& file);
    MaterialEntry* FindMaterial(std::string_view name, bool mustExist);
    // Every load under a new name reads the file into a new, independent factory.
    MeshFactoryEntry* LoadMeshFactory(std::string_view name, const std::string& file);
    MeshFactoryEntry* FindMeshFactory(std::string_view name, bool mustExist);

    // Drawing on the canvas: colours come from FindRGB, coordinates are pixels from the window's
    // top-left corner.
    int FindRGB(int r, int g, int b) const;
    void DrawLine(double x1, double y1, double x2, double y2, int colour);
    // Three lines: the segment and the segment shifted 0.8 pixel to either side.
    void DrawThickLine(double x1, double y1, double x2, double y2, int colour);
    void DrawBox(int x, int y, int width, int height, int colour);
    // A closed polygon of chords around (cx, cy), starting and ending at (cx + r, cy).
    void DrawCircle(double cx, double cy, double r, int segments, int colour);
    // The text's top-left corner at (x, y), on a transparent background.
    void DrawText(std::string_view text, const FontEntry* font, int x, int y, int colour);
    void DrawSprite(const SpriteEntry* sprite, int x, int y);
    // One pixel at the coordinates with their fractions dropped.
    void DrawPixel(double x, double y, int colour);
    // A dot every step pixels along the segment, the first phase × step from (x1, y1); returns
    // how far the next dot lies beyond the segment's end, in steps, so that a polyline continues
    // its pattern. A step that is not above 0 draws nothing and returns the phase.
    double DrawDottedLine(double x1, double y1, double x2, double y2, double step, int dotSize,
                          int colour, double phase);

    // Drawing of world points through the 3D view's camera (nothing without a view). A point is
    // in front of the camera when its camera-space z is above 0.
    // The point's screen position (y from the window's top); false, and out unchanged, for a
    // point that is not in front of the camera.
    bool ProjectToScreen(const engine::Vec3& world, float out[2]) const;
    // The part of the segment in front of the camera: an end behind it moves onto the plane
    // z = 1 along the segment.
    void DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour);
    void DrawThickLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour);
    // False for a point behind the camera.
    bool DrawPixel3D(const engine::Vec3& world, int colour);
    // Clipped and projected as DrawLine3D, then dotted; 0 when both ends lie behind the camera.
    double DrawDottedLine3D(const engine::Vec3& a, const engine::Vec3& b, double step, int dotSize,
                            int colour, double phase);

    // The popup menu: opening one closes the one before; there is at most one.
    PopupMenu* OpenPopupMenu(FontEntry* font);
    void ClosePopupMenu();
    PopupMenu* GetPopupMenu() const { return popupMenu_; }

protected:
    engine::Environment* GetRegistry() const { return registry_; }
    engine::Canvas* GetCanvas() const { return g2d_.get(); }
    engine::Renderer* GetRenderer() const { return g3d_.get(); }
    engine::VirtualClock* GetVirtualClock() const { return vc_.get(); }
    engine::KeyboardDriver* GetKeyboardDriver() const { return kbd_.get(); }
    engine::Scene* GetEngine() const { return engine_.get(); }
    engine::Loader* GetLoader() const { return loader_.get(); }
    // The full-screen 3D view, made when a map is loaded; null before.
    engine::View* GetView() const { return view_.get(); }
    void SetView(std::unique_ptr<engine::View> view) { view_ = std::move(view); }

private:
    bool InitEngine();
    std::unique_ptr<engine::Pixmap> MakePixmap(std::string_view name, const engine::Image& image);
    // Both ends in camera space, clipped to z >= 1 where they lay behind the camera, projected to
    // window pixels; false when both lie behind.
    bool ClipAndProject(const engine::Vec3& a, const engine::Vec3& b, engine::Vec2& sa,
                        engine::Vec2& sb) const;

    // Members in the order of construction; the destructor releases them in the reverse order.
    engine::Environment* registry_;
    std::shared_ptr<engine::FileSystem> vfs_;
    std::shared_ptr<engine::Scene> engine_;
    std::shared_ptr<engine::Loader> loader_;
    // (The engine layer's loader needs no loader context.)
    std::shared_ptr<engine::Renderer> g3d_;
    std::shared_ptr<engine::Canvas> g2d_;
    std::shared_ptr<engine::VirtualClock> vc_;
    std::shared_ptr<engine::KeyboardDriver> kbd_;
    std::shared_ptr<engine::FontServer> fontServer_;
    engine::TextureManager* textureManager_ = nullptr;
    bool draw3D_ = true;
    bool drawOverlay_ = true;
    // The TCP server, the UDP socket and their two threads, made by StartNetwork.
    std::unique_ptr<NetworkEndpoints> network_;
    // The object table comes here with the world state; then the current sector.
    std::unique_ptr<engine::View> view_;
    // The camera positions and the following camera come here with the map and the cameras.
    int fps_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // The terrain's name, state, size, sampling factors and height function come here with the
    // map.
    FontList fonts_;
    SpriteList sprites_;
    MaterialList materials_;
    MeshFactoryList meshFactories_;
    // The model nodes, displayed objects, the four window lists, the action markers and the
    // hosted agents follow here as their parts arrive.
    PopupMenu* popupMenu_ = nullptr;
    // The message recorder, the camera mode (2 at start) and the analyser-shown flag (false)
    // come here with their parts.

    // True until this class's constructor has finished.
    bool startingUp_ = true;
};
