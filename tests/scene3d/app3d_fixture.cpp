/*
 * Runs the 3D application in a working folder of each test's own: SetUp links every data entry
 * except the configuration into it and makes it the current directory, and TearDown ends the
 * application and removes the folder. Configure puts the test's lines ahead of the generated
 * configuration, which Open uses to build the program globals and an EditorApp. Frame advances the
 * virtual clock and then processes queued events, so Post and MoveMouse act only through Frame,
 * while Key and Click go straight to the application.
 */
#include "tests/scene3d/app3d_fixture.h"

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/clock.h"
#include "engine/event_queue.h"
#include "protocol/palette.h"
#include "scene3d/car1_models.h"
#include "scene3d/city_base_model.h"
#include "scene3d/lod_mesh.h"
#include "shell/camera_viewpoint.h"
#include "shell/follow_camera.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/support/program_globals.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

void App3DFixture::SetUp() {
    // The process id and test name keep folders of concurrent runs and of different tests apart;
    // remove_all clears any folder already under that name.
    dir_ = std::filesystem::temp_directory_path() /
           ("tavril-app3d-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR)) {
        // Skipped because Configure writes its own copy; a symlink of that name would send that
        // write into the data directory.
        if (entry.path().filename() != "tavril3d.cfg")
            std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename());
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ExitGuard::Arm();
}

void App3DFixture::TearDown() {
    // Ends any application the test left open, then returns to the previous directory before
    // removing the folder.
    Close();
    ExitGuard::Disarm();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
}

void App3DFixture::Configure(const std::string& config) {
    std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril3d.cfg");
    // The test's lines come first so that, with the first of duplicate keys winning, "FPS=2"
    // overrides a generated FPS line.
    std::ofstream(dir_ / "tavril3d.cfg")
        << config << "\n"
        << std::string(std::istreambuf_iterator<char>(generated), {});
}

EditorApp& App3DFixture::Open(const std::string& config, std::vector<const char*> args) {
    Configure(config);
    MakeProgramGlobals(std::move(args), "tavril3d.cfg");
    // Only set by OpenRecording; registered before the EditorApp is made from g_environment.
    if (recorder_)
        g_environment->Register<engine::Renderer>(recorder_);
    app_ = new EditorApp(g_environment);
    EXPECT_TRUE(app_->LoadMap(g_config->Get("MAP_FILE")));
    CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
    EXPECT_TRUE(app_->LoadResources());
    return *app_;
}

EditorApp& App3DFixture::OpenRecording(const std::string& config) {
    recorder_ = std::make_shared<RecordingRenderer>(std::make_shared<engine::FontServer>());
    return Open(config);
}

void App3DFixture::Close() {
    ExitCleanup();
    app_ = nullptr;
    // Cleared so that a later Open runs without a recorder unless OpenRecording sets one again.
    recorder_.reset();
}

void App3DFixture::Frame() {
    // Each Frame is one clock tick followed by every event queued before it.
    g_environment->Query<engine::VirtualClock>()->Advance();
    g_environment->Query<engine::EventQueue>()->Process();
}

void App3DFixture::Post(const engine::Event& event) {
    g_environment->Query<engine::EventQueue>()->Post(event);
}

void App3DFixture::Key(int key) {
    engine::Event event;
    event.type = engine::kEventKeyboard;
    event.keyCode = event.keyCooked = key;
    event.keyDown = true;
    // HandleEvent is called directly, skipping the queue, so Key and Click take effect without a
    // Frame.
    app_->HandleEvent(event);
}

void App3DFixture::Click(int x, int y, int button) {
    engine::Event event;
    event.type = engine::kEventMouseDown;
    event.x = x;
    event.y = y;
    event.button = button;
    app_->HandleEvent(event);
}

void App3DFixture::MoveMouse(int x, int y) {
    engine::Event event;
    event.type = engine::kEventMouseMove;
    event.x = x;
    event.y = y;
    Post(event);
    Frame();
}

void App3DFixture::LookFrom(const engine::Vec3& eye, const engine::Vec3& at) {
    // Mode 0 with a null target keeps the camera where it is put instead of following an object.
    app_->SetCameraMode(0);
    FollowCamera& camera = *app_->GetFollowCamera();
    camera.SetTarget(nullptr, nullptr);
    camera.SetCameraPosition(eye);
    camera.LookAt(at, engine::Vec3(0, 1, 0));
}

std::array<int, 2> App3DFixture::ScreenOf(const engine::Vec3& point) {
    float screen[2] = {-1, -1};
    // A failed projection fails the test and returns the starting (-1, -1); otherwise a point at
    // (12.9, 40.2) becomes (12, 40).
    EXPECT_TRUE(app_->ProjectToScreen(point, screen));
    return {static_cast<int>(screen[0]), static_cast<int>(screen[1])};
}

LODMesh* App3DFixture::MakeCar(const std::string& name, double x, double z, int id) {
    ModelResources& resources = app_->GetModelResources();
    const std::string texture = "TEXTURE_CAR_KABINA_TEXTURE01_LOD";
    // Each level takes the texture key with its level number appended, e.g.
    // TEXTURE_CAR_KABINA_TEXTURE01_LOD1 for the first.
    auto* car = new LODMesh(name, id, new Car1ModelLOD1(resources, name + "_LOD1", texture + "1"),
                            40, new Car1ModelLOD2(resources, name + "_LOD2", texture + "2"), 100,
                            new Car1ModelLOD3(resources, name + "_LOD3", texture + "3"), 250,
                            new Car1BBoxModel(name + "_LOD4", texture + "4"));
    car->SetViewpoint(
        0, std::make_unique<CameraViewpoint>(engine::Vec3(0, 4, -10), engine::Vec3(0, 1, 5)));
    car->SetViewpoint(
        3, std::make_unique<CameraViewpoint>(engine::Vec3(0, 20, -20), engine::Vec3(0, 0, 0)));
    car->GetCurrentModel()->PlaceOnTerrain(x, z, 0.0, true);
    return car;
}

LODMesh* App3DFixture::MakeTown(const std::string& name, double x, double z, int id) {
    auto* base = new CityBaseModel(app_->GetModelResources(), name + "_LOD1", "TOWN");
    // A town has only its base level; the other level models are null.
    auto* town = new LODMesh(name, id, base, 100, nullptr, 200, nullptr, 400, nullptr);
    town->GetCurrentModel()->PlaceOnTerrain(x, z, 0.0, false);
    return town;
}

std::vector<std::string> App3DFixture::ObjectNames() const {
    std::vector<std::string> names;
    // Walks from Head through NextOf until null, so names come in list order.
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object))
        names.push_back(object->GetName());
    return names;
}

std::string App3DFixture::ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
