#pragma once

// The application as the window benchmarks run it: the null video driver on the generated map,
// run from the data folder with a copy of the data set's 3D configuration, with the palette made
// and the windows' font (FONT_WINDOW_REGULAR) loaded.

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "protocol/palette.h"
#include "shell/app_base.h"
#include "tests/support/program_globals.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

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
};

class OverlayBenchApp {
public:
    OverlayBenchApp() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
        config_ = std::filesystem::temp_directory_path() /
                  ("tavril-windows-" + std::to_string(::getpid()));
        std::ifstream original("tavril3d.cfg");
        std::stringstream text;
        text << original.rdbuf();
        std::ofstream(config_) << text.str();
        MakeProgramGlobals({"-video=null"}, config_.string());
        app = new BenchApp(g_environment);
        app->LoadMap(g_config->Get("MAP_FILE"));
        CreatePalette([this](int r, int g, int b) { return app->FindRGB(r, g, b); });
        font = app->LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR"));
    }
    OverlayBenchApp(const OverlayBenchApp&) = delete;
    OverlayBenchApp& operator=(const OverlayBenchApp&) = delete;
    // Releases the application and the globals; the windows and their owners must be gone.
    ~OverlayBenchApp() {
        ExitCleanup();
        std::filesystem::remove(config_);
        std::filesystem::current_path(previous_);
    }

    // A world point that the camera sees at a random point of the screen, 20 to 400 units away.
    glm::vec3 PointInView(std::mt19937& random) const {
        std::uniform_real_distribution<float> x(0, static_cast<float>(app->GetScreenWidth()));
        std::uniform_real_distribution<float> y(0, static_cast<float>(app->GetScreenHeight()));
        std::uniform_real_distribution<float> depth(20, 400);
        FollowCamera* camera = app->GetFollowCamera();
        const float sx = x(random), sy = y(random);
        return camera->CameraToWorld(camera->InvPerspective({sx, sy}, depth(random)));
    }

    BenchApp* app = nullptr;
    FontEntry* font = nullptr;

private:
    std::filesystem::path previous_;
    std::filesystem::path config_;
};
