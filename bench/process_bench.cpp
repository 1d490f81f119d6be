// The 3D program's per-frame processing of the object table on the generated map with the null
// video driver: ObjectTable::ProcessMessages with 250, 500 and 1,000 cars, each of which got a new
// position since the last frame, and every tenth also an info text with markup (its agents
// window refilled) and two vehicle commands (steering and wheel spin). The frames are decoded and
// routed outside the timing, as the network thread does that work; only the frame's processing
// is timed. "per object" shows whether the cost grows linearly with the number of objects.

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/palette.h"
#include "scene3d/model_resources.h"
#include "scene3d/world_factory.h"
#include "shell/app_base.h"
#include "tests/support/program_globals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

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

using Frame = std::vector<std::uint8_t>;

FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// Cabin and frame textures that the cars take in turn.
constexpr int kTextures = 5;

// The application on the generated map, run from the data folder, with the palette, the cars'
// textures and a world factory as the 3D program has them, and n cars made and placed.
class World {
public:
    explicit World(int n) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
        MakeProgramGlobals({"-video=null"}, "tavril3d.cfg");
        app_ = new BenchApp(g_environment);
        app_->LoadMap(g_config->Get("MAP_FILE"));
        CreatePalette([this](int r, int g, int b) { return app_->FindRGB(r, g, b); });
        for (int car = 1; car <= 2; ++car)
            for (int texture = 1; texture <= kTextures; ++texture)
                for (int level = 1; level <= 4; ++level)
                    LoadTexture(car, texture, level);
        factory_ = std::make_unique<WorldFactory>(*resources_);
        for (int id = 0; id < n; ++id) {
            char texture[64];
            std::snprintf(texture, sizeof texture, "TEXTURE_CAR%s_TEXTURE%02d",
                          id % 2 ? "2_SKELET" : "_KABINA", id % kTextures + 1);
            Enqueue(Writer(MessageType::CREATE)
                        .U16(static_cast<std::uint16_t>(id))
                        .Text("car" + std::to_string(id))
                        .Text(id % 2 ? "BANDIT_CAR" : "CAR")
                        .Text(texture)
                        .U16(100)
                        .Finish());
        }
        NextFrame(n);
        app_->GetObjectTable().ProcessMessages();
    }
    ~World() {
        factory_.reset();
        ExitCleanup();
        resources_.reset();
        std::filesystem::current_path(previous_);
    }

    // What the network brings for the next frame: a position for each of the n cars, and for
    // every tenth an info text and two commands.
    void NextFrame(int n) {
        std::uniform_int_distribution<int> place(4000, 60000), turn(0, 255);
        for (int id = 0; id < n; ++id) {
            const auto i = static_cast<std::uint16_t>(id);
            Enqueue(Writer(MessageType::SETPOS_2D)
                        .U16(i)
                        .U16(static_cast<std::uint16_t>(place(random_)))
                        .U16(static_cast<std::uint16_t>(place(random_)))
                        .U8(static_cast<std::uint8_t>(turn(random_)))
                        .Finish());
            if (id % 10 != 0)
                continue;
            Enqueue(Writer(MessageType::SETINFO)
                        .U16(i)
                        .Text("Speed: <b>" + std::to_string(turn(random_)) +
                              "<r> km/h<n>Cargo: <cFF8000>rice<n>Towards Bandung")
                        .Finish());
            for (const std::uint8_t command : {1, 2})
                Enqueue(Writer(MessageType::SPECIAL)
                            .U16(i)
                            .U32(2)
                            .U8(command)
                            .U8(static_cast<std::uint8_t>(turn(random_)))
                            .Finish());
        }
    }
    void Process() { app_->GetObjectTable().ProcessMessages(); }

private:
    void Enqueue(const Frame& frame) { app_->GetObjectTable().Enqueue(frame.data(), frame.size()); }
    void LoadTexture(int car, int texture, int level) {
        char key[64], name[64];
        std::snprintf(key, sizeof key, "TEXTURE_CAR%d_%s_TEXTURE%02d_LOD%d", car,
                      car == 1 ? "KABINA" : "SKELET", texture, level);
        // Car 1's materials drop the digit after CAR from their keys' names.
        std::snprintf(name, sizeof name, "TEXTURE_CAR%s_%s_TEXTURE%02d_LOD%d", car == 1 ? "" : "2",
                      car == 1 ? "KABINA" : "SKELET", texture, level);
        app_->LoadTexture(name, g_config->Get(key));
    }

    std::filesystem::path previous_;
    BenchApp* app_ = nullptr;
    std::unique_ptr<ModelResources> resources_ = std::make_unique<ModelResources>();
    std::unique_ptr<WorldFactory> factory_;
    std::mt19937 random_{5};
};

void ProcessFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(n);
    for (auto _ : state) {
        state.PauseTiming();
        world.NextFrame(n);
        state.ResumeTiming();
        world.Process();
    }
    // Seconds per object and frame.
    state.counters["per object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ProcessFrame)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
