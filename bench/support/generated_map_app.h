#pragma once

// The application of a benchmark on the generated map: started from the data folder with the 3D
// program's configuration, the map of MAP_FILE loaded.

#include "shell/app_base.h"

#include <filesystem>
#include <string>
#include <vector>

// An application whose nine hooks do nothing; the benchmark drives its steps itself.
class BenchApp : public AppBase {
public:
    explicit BenchApp(engine::Environment* registry) : AppBase(registry) {}
    void CreateMenus() override {}
    bool LoadResources() override { return true; }
    void UpdateFrame() override {}
    void DrawOverlay() override {}
    void OnKey(int) override {}
    void OnMouseDown(int, int, int) override {}
    void OnMouseUp(int, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMenuCommand(int) override {}

    using AppBase::GetRenderer;
    using AppBase::GetView;
};

// Makes the program's globals from the options and the application with the map loaded; the
// destructor releases the displayed objects, then everything else, and returns to the folder it
// came from.
class GeneratedMapApp {
public:
    // The settings are configuration lines put before the data set's own (the first value of a
    // key wins); by default a frame rate at which the frame limiter never sleeps.
    explicit GeneratedMapApp(std::vector<const char*> options,
                             const std::string& settings = "FPS=1000000\n");
    ~GeneratedMapApp();
    GeneratedMapApp(const GeneratedMapApp&) = delete;
    GeneratedMapApp& operator=(const GeneratedMapApp&) = delete;

    BenchApp& operator*() const { return *app_; }
    BenchApp* operator->() const { return app_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path config_;
    BenchApp* app_ = nullptr;
};
