/*
 * Runs the 2D application in a temporary folder of its own per test and drives it the way its run
 * loop would. SetUp names the folder from the process id and test name, links every data entry
 * except the 2D configuration, makes the folder current and arms the exit guard. Open writes the
 * configuration with the test's lines first, builds the globals and the application, and loads its
 * resources. Frame advances the virtual clock and processes queued events, while Key, Press,
 * Release and Move hand their events straight to the application. TearDown closes the application
 * before it restores the directory and removes the folder.
 */
#include "tests/view2d/app2d_fixture.h"

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "base/sprite_entry.h"
#include "engine/clock.h"
#include "engine/event_queue.h"
#include "protocol/palette.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/support/program_globals.h"
#include "view2d/map_object.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unistd.h>

// The process id and test name keep concurrent processes and different tests out of each other's
// folders.
void App2DFixture::SetUp() {
    dir_ = std::filesystem::temp_directory_path() /
           ("tavril-app2d-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run with the same process id and test name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR)) {
        // The configuration is skipped because Open writes its own copy. The other entries are
        // symlinks, so nothing is copied, and files the application writes land in this folder.
        if (entry.path().filename() != "tavril2d.cfg")
            std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename());
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ExitGuard::Arm();
}

void App2DFixture::TearDown() {
    // Closes first, so the application ends while the test folder is still the current directory.
    Close();
    ExitGuard::Disarm();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
}

App2D& App2DFixture::Open(const std::string& config, std::vector<const char*> args) {
    std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril2d.cfg");
    // The test's lines come first, then the whole generated file. Because the first of duplicate
    // keys wins, a test line overrides the generated value.
    std::ofstream(dir_ / "tavril2d.cfg")
        << config << "\n"
        << std::string(std::istreambuf_iterator<char>(generated), {});
    MakeProgramGlobals(std::move(args), "tavril2d.cfg");
    // Only OpenRecording sets recorder_, so plain Open keeps whatever renderer the environment
    // has.
    if (recorder_)
        g_environment->Register<engine::Renderer>(recorder_);
    app_ = new App2D(g_environment);
    // The lookup lambda calls g_app->FindRGB, so the palette can only be made after the
    // application is constructed.
    CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
    EXPECT_TRUE(app_->LoadResources());
    return *app_;
}

App2D& App2DFixture::OpenRecording(const std::string& config, int width, int height) {
    recorder_ = std::make_shared<RecordingRenderer>(std::make_shared<engine::FontServer>());
    // The canvas size is set before Open, so the application sees it from its start.
    recorder_->canvas->width = width;
    recorder_->canvas->height = height;
    return Open(config);
}

void App2DFixture::Close() {
    ExitCleanup();
    app_ = nullptr;
    // Releasing the recorder means a later plain Open registers no recording renderer.
    recorder_.reset();
}

void App2DFixture::Frame() {
    // The clock moves before the events are processed, so handlers in this frame see the new time.
    g_environment->Query<engine::VirtualClock>()->Advance();
    g_environment->Query<engine::EventQueue>()->Process();
}

void App2DFixture::Post(const engine::Event& event) {
    g_environment->Query<engine::EventQueue>()->Post(event);
}

void App2DFixture::Key(int key) {
    engine::Event event;
    event.type = engine::kEventKeyboard;
    // Handled at once rather than queued, so a key's effect is visible without a frame.
    event.keyCode = event.keyCooked = key;
    event.keyDown = true;
    app_->HandleEvent(event);
}

namespace {

engine::Event MouseEvent(engine::EventType type, int x, int y, int button) {
    engine::Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

} // namespace

void App2DFixture::Press(int x, int y, int button) {
    engine::Event event = MouseEvent(engine::kEventMouseDown, x, y, button);
    app_->HandleEvent(event);
}

void App2DFixture::Release(int x, int y, int button) {
    engine::Event event = MouseEvent(engine::kEventMouseUp, x, y, button);
    app_->HandleEvent(event);
}

void App2DFixture::Move(int x, int y) {
    engine::Event event = MouseEvent(engine::kEventMouseMove, x, y, 0);
    app_->HandleEvent(event);
}

void App2DFixture::MoveMouse(int x, int y) {
    // Unlike Move, this goes through the event queue, so it takes effect in the frame that
    // follows.
    Post(MouseEvent(engine::kEventMouseMove, x, y, 0));
    Frame();
}

std::vector<std::string> App2DFixture::DrawFrame() {
    // Clearing first leaves only this frame's calls. This needs a recorder, so it works only after
    // OpenRecording.
    Calls().clear();
    Frame();
    return Calls();
}

MapObject* App2DFixture::MakeObject(const std::string& name, int id, int kind,
                                    const std::string& sprites, const glm::vec3& mapPosition) {
    auto* object = new MapObject(name, id, kind, app_->FindSprite(sprites + "_SMALL", true),
                                 app_->FindSprite(sprites + "_MEDIUM", true),
                                 app_->FindSprite(sprites + "_LARGE", true));
    // The anchor stands 15 pixels above the object's screen point; a car at (300, 200) has its
    // anchor at (300, 185).
    object->SetWindowAnchor({0.0f, -15.0f});
    object->SetBatchAnchor({0.0f, 0.0f});
    object->SetPosition(mapPosition);
    // Set from the map view's mapping now, so a test can check positions before any frame runs.
    object->SetScreenPosition(app_->GetMapView().ScreenOf(mapPosition));
    object->Show();
    return object;
}

MapObject* App2DFixture::MakeCar(const std::string& name, int id, const glm::vec3& mapPosition) {
    return MakeObject(name, id, DisplayedObject::kVehicle, "SPRITE_CAR01", mapPosition);
}

MapObject* App2DFixture::MakeTown(const std::string& name, int id, const glm::vec3& mapPosition) {
    return MakeObject(name, id, DisplayedObject::kTown, "SPRITE_CITY", mapPosition);
}

SpriteEntry* App2DFixture::MakeSprite(const std::string& name, int width, int height) {
    // Every byte is 200, so each pixel has the same colour and an alpha of 200.
    const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
    const std::string file = name + ".png";
    // The stride is width × 4 bytes with no padding; the file goes to the current directory, the
    // test's folder.
    stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4);
    return app_->LoadSprite(name, file);
}

std::vector<std::string> App2DFixture::ObjectNames() const {
    std::vector<std::string> names;
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object))
        names.push_back(object->GetName());
    return names;
}

// A 16×16 sprite at (292, 174) gives "pixmap 16x16 292 174".
std::string Pixmap(const SpriteEntry& sprite, int x, int y) {
    return "pixmap " + std::to_string(sprite.GetWidth()) + "x" +
           std::to_string(sprite.GetHeight()) + " " + std::to_string(x) + " " + std::to_string(y);
}

int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    // A prefix match, so "pixmap 16x16" counts every 16×16 sprite wherever it is drawn.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const auto& c) { return c.starts_with(prefix); }));
}
