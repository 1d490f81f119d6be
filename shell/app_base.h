#pragma once

#include "base/config_number.h"
#include "base/drawing_services.h"
#include "base/font_entry.h"
#include "base/material_entry.h"
#include "base/mesh_factory_entry.h"
#include "base/sprite_entry.h"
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
#include "engine/terrain.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "engine/view.h"
#include "overlay/overlay_host.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "protocol/object_table.h"
#include "protocol/tick_source.h"
#include "protocol/world_services.h"
#include "shell/follow_camera.h"
#include "shell/frame_limiter.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MessageRecorder;
class MessageSink;
class NetworkEndpoints;
class PopupMenu;
class TcpServer;

// The application object of both programs: it starts the engine, owns the engine's interfaces,
// the resource caches and the popup menu, runs the frame and offers the drawing operations. The
// concrete application implements the nine hooks. One per process, reached through g_app; the
// layers below reach it only through WorldServices, DrawingServices and OverlayHost.
class AppBase : public engine::Application,
                public TickSource,
                public WorldServices,
                public DrawingServices,
                public OverlayHost {
public:
    // Builds the members (the object table reads MAX_OBJECT_COUNT), sets g_app, starts the engine,
    // reads FPS and APPLICATION_TITLE and last makes the recorder. Any failure prints its line
    // and ends the program with exit code 1.
    explicit AppBase(engine::Environment* registry);
    ~AppBase() override;

    // Stops both network threads, then deletes the application, also a half-built one whose
    // start-up ended the program from inside this class's constructor: that object is still an
    // abstract AppBase, which has no deleting destructor to call, so it is destroyed as an AppBase
    // and its memory freed directly.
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
    // UDP port that cannot be bound ends the program with exit code 1 and its bind line, a
    // thread that cannot be started with "Cannot start a network thread!". A network thread
    // that needs the program to end (a missing key, its line printed) asks for it; the next
    // frame then ends the program with exit code 1. One that could not allocate hands the
    // failure over; the next frame raises it.
    void StartNetwork(MessageSink& sink, int udpPort, int firstTcpPort);
    // The TCP server that selection messages go out through; null while there is no network.
    TcpServer* GetTcpServer();
    // The virtual clock's current ticks in milliseconds; safe from any thread.
    std::int64_t GetTicks() const override;

    int GetFPS() const override { return fps_; }
    // The target frame rate from the next frame on; a value below 1 is taken as 1, since the
    // frame limiter divides by it.
    void SetFPS(int fps) { fps_ = fps < 1 ? 1 : fps; }
    // The frame limiter of this application: its five frame times and last sleep start at 0
    // with the application and last as long as it does.
    const FrameLimiter& GetFrameLimiter() const { return frameLimiter_; }
    int GetScreenWidth() const override { return screenWidth_; }
    int GetScreenHeight() const override { return screenHeight_; }
    void SetDraw3D(bool on) { draw3D_ = on; }
    bool IsDraw3D() const { return draw3D_; }
    void SetDrawOverlay(bool on) { drawOverlay_ = on; }

    // The world state: the object table, every hosted agent, every rising action icon, and the
    // recorder (made last at start-up) that the table writes every received frame to.
    ObjectTable& GetObjectTable() { return objectTable_; }
    HostedAgentList& GetHostedAgents() override { return hostedAgents_; }
    ActionMarkerList& GetActionMarkers() override { return actionMarkers_; }
    MessageRecorder* GetRecorder() override { return recorder_.get(); }
    // Relay dots are off here; a program that can show them overrides this with its toggle.
    bool IsRelayDotsShown() const override { return false; }
    // From a quit request or broadcast of the event queue on.
    bool IsQuitting() const override;
    // ClosePopupMenu, then the program's CreateMenus hook.
    void RebuildMenus() override;
    // Nothing here keeps a displayed object; a program that does drops it here.
    void ObjectReleased(const DisplayedObject*) override {}
    // Whether the communication analyser's panel is drawn over the overlay (off at start).
    bool IsAnalyzerShown() const { return analyzerShown_; }
    void SetAnalyzerShown(bool shown) { analyzerShown_ = shown; }

    // Named resource caches: the fonts and sprites as DrawingServices gives them, and the
    // materials and mesh factories in the same way.
    FontEntry* LoadFont(std::string_view name, const std::string& file) override;
    FontEntry* FindFont(std::string_view name, bool mustExist) override;
    SpriteEntry* LoadSprite(std::string_view name, const std::string& file) override;
    SpriteEntry* FindSprite(std::string_view name, bool mustExist) override;
    SpriteEntry* LoadTintedSprite(std::string_view name, const std::string& file, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue) override;
    // The texture file becomes the engine's material `name`, cached under that name.
    MaterialEntry* LoadTexture(std::string_view name, const std::string& file);
    MaterialEntry* FindMaterial(std::string_view name, bool mustExist);
    // Every load under a new name reads the file into a new, independent factory.
    MeshFactoryEntry* LoadMeshFactory(std::string_view name, const std::string& file);
    MeshFactoryEntry* FindMeshFactory(std::string_view name, bool mustExist);
    // Every material and every mesh factory cached so far.
    const MaterialList& GetMaterials() const { return materials_; }
    const MeshFactoryList& GetMeshFactories() const { return meshFactories_; }

    // Drawing on the canvas and of world points through the 3D view's camera, as DrawingServices
    // gives it (app_drawing.cpp).
    int FindRGB(int r, int g, int b) const override;
    void DrawLine(double x1, double y1, double x2, double y2, int colour) override;
    void DrawThickLine(double x1, double y1, double x2, double y2, int colour) override;
    void DrawBox(int x, int y, int width, int height, int colour) override;
    void DrawCircle(double cx, double cy, double r, int segments, int colour) override;
    void DrawText(std::string_view text, const FontEntry* font, int x, int y, int colour) override;
    void DrawSprite(const SpriteEntry* sprite, int x, int y) override;
    void DrawPixel(double x, double y, int colour) override;
    double DrawDottedLine(double x1, double y1, double x2, double y2, double step, int dotSize,
                          int colour, double phase) override;
    bool ProjectToScreen(const engine::Vec3& world, float out[2]) const override;
    void DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) override;
    void DrawThickLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) override;
    bool DrawPixel3D(const engine::Vec3& world, int colour) override;
    double DrawDottedLine3D(const engine::Vec3& a, const engine::Vec3& b, double step, int dotSize,
                            int colour, double phase) override;
    // DrawCircle's polygon around (x, z) laid on the terrain: each point at the clamped terrain
    // height under it, each chord drawn with DrawLine3D.
    void DrawGroundCircle(double x, double z, double r, int segments, int colour);

    // The popup menu: opening one closes the one before; there is at most one.
    PopupMenu* OpenPopupMenu(FontEntry* font);
    void ClosePopupMenu();
    PopupMenu* GetPopupMenu() const { return popupMenu_; }

    // The map and its terrain (app_map.cpp). LoadMap loads the map file into the cleared engine,
    // makes the full-screen view, puts the following camera on the map's first camera position
    // and sets up the terrain; each failure prints its line and gives false.
    bool LoadMap(const std::string& file);
    // Makes the sector of the map's camera position i current and moves the following camera
    // there (made on the first call); false when the map has no position i.
    bool SelectCameraPosition(int index);
    // Finds the terrain mesh of that name, takes its extents and loads every block's textures
    // at the three levels; each failure prints its line and gives false.
    bool InitTerrain(const std::string& name);
    // Gives the terrain the block materials of the level that the camera's height chooses,
    // when that level differs from the last one given.
    void UpdateTerrainLOD();
    // (x extent, height scale, z extent); (1, 1, 1) until a map is loaded.
    const engine::Vec3& GetTerrainSize() const { return terrainSize_; }
    // The terrain's height under a world point (app_terrain.cpp). Off the terrain the point is
    // taken to the nearest edge; the clamped height is 128 × height scale off the terrain and
    // where the raw height is below 128. Both are 0 before a map is loaded.
    double TerrainHeight(double x, double z) const;
    double TerrainHeightClamped(double x, double z) const;
    // Half the distance between the terrain samples under a placed model (TERR_CALC_STEP).
    double GetTerrainStep() { return terrainStep_.Get(); }

    // The sector of the selected camera position, where new models are made; null before a
    // map is loaded.
    const std::shared_ptr<engine::Sector>& GetCurrentSector() const { return currentSector_; }
    // The following camera, made when a map is loaded; null before.
    FollowCamera* GetFollowCamera() const { return followCamera_.get(); }
    // 0 static, following or manual camera; 1 circular flyby; 2 scripted flyby (at start).
    int GetCameraMode() const { return cameraMode_; }
    void SetCameraMode(int mode) { cameraMode_ = mode; }
    // One frame of the manual camera, the circular flyby and the scripted flyby (app_camera.cpp).
    void ControlCamera();
    void Flyby1();
    void Flyby2();
    // The model under the mouse (pixels from the window's top left), or null; with topmost, the
    // root of its model.
    ModelNode* PickMesh(int x, int y, bool topmost);

    // Every model node whose mesh exists, by name, and every displayed object of either view.
    ModelNodeRefList& GetModelNodes() { return modelNodes_; }
    WindowedObjectList& GetObjects() { return objects_; }
    // Releases every displayed object in list order, each one's table entry cleared first, all
    // under the table's lock, which is taken unless this thread holds it already (and then left
    // held).
    void ReleaseObjects();
    // The node of a model-node entry of that name; null, or the program ended with its line
    // when the node must exist.
    ModelNode* FindMesh(std::string_view name, bool mustExist);

    // The overlay windows as OverlayHost gives them (app_windows.cpp): the four window lists
    // (references to the agents windows of vehicles and of towns, the chart windows and the
    // batch windows), selections sent to the TCP server's peer, the minimum sizes read once per
    // application, and free places through the 3D view's camera.
    WindowRefList& GetVehicleAgentsWindows() { return vehicleAgentsWindows_; }
    WindowRefList& GetTownAgentsWindows() { return townAgentsWindows_; }
    WindowRefList& GetChartWindows() { return chartWindows_; }
    WindowRefList& GetBatchWindows() { return batchWindows_; }
    WindowRefList& WindowList(WindowListKind list) override;
    void SendToPeer(const std::vector<std::uint8_t>& frame) override;
    void ClearBatchWindows() override;
    WindowSize MinimumSize(MinimumSizeKind kind) override;
    // Nothing here: the application keeps no pointer to a window.
    void ForgetWindow(const OverlayWindow* window) override;
    // The world point through ProjectToScreen.
    std::optional<glm::vec2> PointOnScreen(const glm::vec3& point) const override;
    // From the following camera's position; infinite before a map has made the camera.
    float DistanceFromCamera(const glm::vec3& point) const override;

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
    // Lets go of the table's lock when this thread holds it, then stops both network threads.
    void StopNetwork();
    bool InitEngine();
    // The camera step of the frame: the driver of the camera mode.
    void MoveCamera();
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
    // Reads MAX_OBJECT_COUNT: a bad value ends the program before g_app is set.
    ObjectTable objectTable_;
    std::shared_ptr<engine::Sector> currentSector_;
    std::unique_ptr<engine::View> view_;
    // Fetched from the engine at the first camera selection.
    const std::vector<engine::CameraPosition>* cameraPositions_ = nullptr;
    std::unique_ptr<FollowCamera> followCamera_;
    int fps_ = 0;
    FrameLimiter frameLimiter_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::string terrainName_;
    // Shares the terrain mesh's ownership, so the state lives as long as this does.
    std::shared_ptr<engine::TerrainState> terrainState_;
    engine::Vec3 terrainSize_{1.0f};
    // (1 / x extent, height scale, 1 / z extent).
    engine::Vec3 terrainFactors_{1.0f};
    const engine::HeightFunction* heightFunction_ = nullptr;
    FontList fonts_;
    SpriteList sprites_;
    MaterialList materials_;
    MeshFactoryList meshFactories_;
    ModelNodeRefList modelNodes_;
    WindowedObjectList objects_;
    WindowRefList vehicleAgentsWindows_;
    WindowRefList townAgentsWindows_;
    WindowRefList chartWindows_;
    WindowRefList batchWindows_;
    ActionMarkerList actionMarkers_;
    // After the markers, so that deleting the remaining agents at tear-down can still take their
    // markers out of the marker list.
    HostedAgentList hostedAgents_;
    PopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<MessageRecorder> recorder_;
    int cameraMode_ = 2;
    bool analyzerShown_ = false;
    // By MinimumSizeKind, each read at its first use.
    std::array<std::optional<WindowSize>, 3> minimumSizes_;

    // True until this class's constructor has finished.
    bool startingUp_ = true;

    // Settings read at their first use and the state of the camera drivers and the terrain's
    // level, kept for the life of the application (one per process).
    ConfigNumber terrainStep_{"TERR_CALC_STEP"};
    ConfigNumber terrainThreshold1_{"TERRAIN_LOD_THRESHOLD1"};
    ConfigNumber terrainThreshold2_{"TERRAIN_LOD_THRESHOLD2"};
    int terrainLevel_ = -1;
    ConfigNumber cameraSpeedMove_{"CAMERA_SPEED_MOVE"};
    ConfigNumber cameraSpeedRot_{"CAMERA_SPEED_ROT"};
    // x, y and z minimum and maximum.
    ConfigNumber cameraBox_[6] = {ConfigNumber("CAMERA_XMIN"), ConfigNumber("CAMERA_XMAX"),
                                  ConfigNumber("CAMERA_YMIN"), ConfigNumber("CAMERA_YMAX"),
                                  ConfigNumber("CAMERA_ZMIN"), ConfigNumber("CAMERA_ZMAX")};
    ConfigNumber flyby1Speed_{"CAMERA_FLYBY1_SPEED"};
    ConfigNumber flyby2Speed_{"CAMERA_FLYBY2_SPEED"};
    double moveAcceleration_ = 1.0;
    double turnAcceleration_ = 1.0;
    // Degrees on the circle, and the place on the scripted path.
    double flyby1Angle_ = 0.0;
    double flyby2T_ = -100.0;
};
