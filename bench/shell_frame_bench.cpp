// CPU cost of one frame of the shell with the null video driver: the clock advance, the event
// queue, the frame broadcast, the per-frame routine and the drawing through the application's
// operations (which the null driver turns into nothing).

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/environment.h"
#include "engine/event_queue.h"
#include "shell/app_base.h"
#include "tests/support/program_globals.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class BenchApp : public AppBase {
public:
    BenchApp(engine::Environment* registry, int lines, int texts)
        : AppBase(registry), lines_(lines), texts_(texts) {
        font_ = LoadFont("FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    void CreateMenus() override {}
    bool LoadResources() override { return true; }
    void UpdateFrame() override {}
    void DrawOverlay() override {
        for (int i = 0; i < lines_; ++i)
            DrawThickLine(i, 10, i + 100, 300, FindRGB(i & 255, 0, 0));
        for (int i = 0; i < texts_; ++i)
            DrawText("Agent " + std::to_string(i), font_, 10, i * 12, FindRGB(255, 255, 255));
    }
    void OnKey(int) override {}
    void OnMouseDown(int, int, int) override {}
    void OnMouseUp(int, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMenuCommand(int) override {}

private:
    int lines_;
    int texts_;
    FontEntry* font_ = nullptr;
};

void ShellFrame(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tavril-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto config = (dir / "bench.cfg").string();
    // A frame rate this high makes the limiter's target 0 ms: the frames never sleep.
    std::ofstream(config) << "FPS=1000000\nMAX_OBJECT_COUNT=16\n";
    MakeProgramGlobals({"-video=null"}, config);
    new BenchApp(g_environment, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto clock = g_environment->Query<engine::VirtualClock>();
    const auto queue = g_environment->Query<engine::EventQueue>();
    engine::Event move;
    move.type = engine::kEventMouseMove;
    for (auto _ : state) {
        queue->Post(move);
        clock->Advance();
        queue->Process();
    }
    ExitCleanup();
    std::filesystem::remove_all(dir);
}
BENCHMARK(ShellFrame)->Args({0, 0})->Args({100, 20})->Unit(benchmark::kMicrosecond);

} // namespace
