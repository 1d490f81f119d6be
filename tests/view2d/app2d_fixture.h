#pragma once

// The 2D program's application in a working folder of its own that shows the generated data set
// (every entry linked, the configuration copied with the test's lines before it), so that what
// the application writes (recordings, pictures of the test) stays in the test's folder. Open
// makes the application and does what the run call does before its loop.

#include "tests/shell/recording_video.h"
#include "view2d/app2d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class MapObject;
class SpriteEntry;

class App2DFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application on the command line, with the configuration lines before the generated
    // configuration's (the first of duplicate keys wins): the palette made and its resources
    // loaded, as the run call does.
    App2D& Open(const std::string& config = "", std::vector<const char*> args = {"-video=null"});
    // The same with a recording video driver: a canvas of that size that writes down its calls.
    App2D& OpenRecording(const std::string& config = "", int width = 640, int height = 480);
    // Ends the application as the exit handler does.
    void Close();

    // One frame of the run loop, with the events posted before it.
    void Frame();
    void Post(const engine::Event& event);
    // A key, a button press, a release and a mouse move handled at once, as the run loop hands
    // them over.
    void Key(int key);
    void Press(int x, int y, int button);
    void Release(int x, int y, int button);
    void Move(int x, int y);
    // Moves the mouse (an event of its own), then runs a frame, whose overlay finds the window
    // under the mouse.
    void MoveMouse(int x, int y);

    // The recorded calls of one frame.
    std::vector<std::string> DrawFrame();
    std::vector<std::string>& Calls() { return recorder_->canvas->calls; }

    // A map object as the message processing makes one, with the anchors it sets, shown at the
    // screen position that the map position gives (set at once, as the next frame would).
    MapObject* MakeCar(const std::string& name, int id, const glm::vec3& mapPosition);
    MapObject* MakeTown(const std::string& name, int id, const glm::vec3& mapPosition);
    // A plain picture of that size in one colour, written to the test's folder and loaded into
    // the sprite cache under the name.
    SpriteEntry* MakeSprite(const std::string& name, int width, int height);
    // The names of the application's displayed objects in list order.
    std::vector<std::string> ObjectNames() const;

    const std::filesystem::path& Dir() const { return dir_; }

    App2D* app_ = nullptr;
    std::shared_ptr<RecordingRenderer> recorder_;

private:
    MapObject* MakeObject(const std::string& name, int id, int kind, const std::string& sprites,
                          const glm::vec3& mapPosition);

    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// The recorded call of a sprite of that size drawn at (x, y).
std::string Pixmap(const SpriteEntry& sprite, int x, int y);
// How many of the calls start with the prefix.
int Count(const std::vector<std::string>& calls, const std::string& prefix);
