#pragma once

// The 3D program's application (an EditorApp) in a working folder of its own that shows the
// generated data set (every entry linked, the configuration copied with the test's lines before
// it), so that what the application writes (editor.txt, recordings) stays in the test's folder.
// Open makes the application, loads the map and does what the run call does before its loop.

#include "scene3d/editor_app.h"
#include "tests/shell/recording_video.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class LODMesh;

class App3DFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the configuration: the lines before the generated configuration's.
    void Configure(const std::string& config);
    // The application on the command line, with the configuration lines before the generated
    // configuration's (the first of duplicate keys wins): its map loaded, the palette made,
    // back-face culling off and its resources loaded, as the run call does.
    EditorApp& Open(const std::string& config = "",
                    std::vector<const char*> args = {"-video=null"});
    // The same with a recording video driver (a 640 × 480 canvas that writes down its calls).
    EditorApp& OpenRecording(const std::string& config = "");
    // Ends the application as the exit handler does.
    void Close();

    // One frame of the run loop, with the events posted before it.
    void Frame();
    void Post(const engine::Event& event);
    void Key(int key);
    void Click(int x, int y, int button);

    // Moves the mouse (an event of its own), then runs a frame, whose overlay finds the window
    // under the mouse.
    void MoveMouse(int x, int y);
    // A static camera (mode 0, no target) at the point, looking at the other.
    void LookFrom(const engine::Vec3& eye, const engine::Vec3& at);
    // The screen point of a world point, truncated; the test fails when it lies behind the
    // camera.
    std::array<int, 2> ScreenOf(const engine::Vec3& point);

    // A car 1 with its four levels as the 3D program makes one, id -1 unless given, standing on
    // the terrain at (x, z) with its viewpoints.
    LODMesh* MakeCar(const std::string& name, double x, double z, int id = -1);
    // A town with its base model at (x, z).
    LODMesh* MakeTown(const std::string& name, double x, double z, int id = -1);
    // The names of the application's displayed objects in list order.
    std::vector<std::string> ObjectNames() const;

    const std::filesystem::path& Dir() const { return dir_; }
    std::string ReadFile(const std::string& name) const;

    EditorApp* app_ = nullptr;
    std::shared_ptr<RecordingRenderer> recorder_;

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
