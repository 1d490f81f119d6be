// The displayed objects with levels of detail on the generated map with the null video driver:
// the frame's level-of-detail step over 1,000 and 2,000 real cars (car 1 and car 2 models, each
// with a cargo of crates) with the camera still (no level changes) and moving along a path over
// the island (levels change, crates made as the cargo passes on), and the making and the release
// of 1,000 cars, which is what a RESET of such a world costs its frame.

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/model_resources.h"
#include "shell/app_base.h"
#include "tests/support/program_globals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

using engine::Vec3;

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

// Cabin and frame textures that the cars take in turn.
constexpr int kTextures = 5;

// The application on the generated map, run from the data folder, with the cars' textures loaded
// as the 3D program loads them.
class World {
public:
    World() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
        MakeProgramGlobals({"-video=null"}, "tavril3d.cfg");
        app = new BenchApp(g_environment);
        app->LoadMap(g_config->Get("MAP_FILE"));
        for (int car = 1; car <= 2; ++car)
            for (int texture = 1; texture <= kTextures; ++texture)
                for (int level = 1; level <= 4; ++level)
                    LoadTexture(car, texture, level);
    }
    ~World() {
        resources_.reset();
        ExitCleanup();
        std::filesystem::current_path(previous_);
    }

    // n cars, car 1 and car 2 in turn, at random places on the island's land, each with a random
    // cargo, thresholds of the configuration.
    void MakeCars(int n, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> x(0, 400), z(0, 800), heading(0, 6.28);
        std::uniform_int_distribution<int> cargo(0, 255);
        for (int i = 0; i < n;) {
            const double px = x(random), pz = z(random);
            if (app->TerrainHeightClamped(px, pz) <= 128 * 0.15)
                continue; // at sea
            LODMesh* car = MakeCar(i % 2 + 1, "car" + std::to_string(made_++), i % kTextures + 1);
            auto* model = static_cast<VehicleModel*>(car->GetCurrentModel());
            model->PlaceOnTerrain(px, pz, heading(random), true);
            model->SetCargo(static_cast<std::uint8_t>(cargo(random)));
            ++i;
        }
    }
    // The frame's level-of-detail step, as the application runs it.
    void LevelsOfDetail(const Vec3& camera) {
        for (WindowedObject* o = app->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
            if (auto* model = dynamic_cast<ModelObject*>(o))
                model->UpdateLOD(camera);
    }
    // The sum of every object's level, to count the changes.
    int Levels() const {
        int sum = 0;
        for (WindowedObject* o = app->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
            sum += static_cast<LODMesh*>(o)->GetLevel();
        return sum;
    }

    BenchApp* app = nullptr;

private:
    static std::string TextureName(int car, int texture, int level) {
        char name[64];
        std::snprintf(name, sizeof name, "TEXTURE_CAR%s_%s_TEXTURE%02d_LOD%d", car == 1 ? "" : "2",
                      car == 1 ? "KABINA" : "SKELET", texture, level);
        return name;
    }
    void LoadTexture(int car, int texture, int level) {
        char key[64];
        std::snprintf(key, sizeof key, "TEXTURE_CAR%d_%s_TEXTURE%02d_LOD%d", car,
                      car == 1 ? "KABINA" : "SKELET", texture, level);
        app->LoadTexture(TextureName(car, texture, level), g_config->Get(key));
    }
    LODMesh* MakeCar(int car, const std::string& name, int texture) {
        const auto lod = [&](int level) { return name + "_LOD" + std::to_string(level); };
        const auto tex = [&](int level) { return TextureName(car, texture, level); };
        const std::string prefix = car == 1 ? "CAR1_LOD_THRESHOLD" : "CAR2_LOD_THRESHOLD";
        const auto threshold = [&](int n) {
            return std::atof(g_config->Get((prefix + std::to_string(n)).c_str()));
        };
        ModelResources& r = *resources_;
        if (car == 1)
            return new LODMesh(name, -1, new Car1ModelLOD1(r, lod(1), tex(1)), threshold(1),
                               new Car1ModelLOD2(r, lod(2), tex(2)), threshold(2),
                               new Car1ModelLOD3(r, lod(3), tex(3)), threshold(3),
                               new Car1BBoxModel(lod(4), tex(4)));
        return new LODMesh(name, -1, new Car2ModelLOD1(r, lod(1), tex(1)), threshold(1),
                           new Car2ModelLOD2(r, lod(2), tex(2)), threshold(2),
                           new Car2ModelLOD3(r, lod(3), tex(3)), threshold(3),
                           new Car2BBoxModel(lod(4), tex(4)));
    }

    std::filesystem::path previous_;
    std::unique_ptr<ModelResources> resources_ = std::make_unique<ModelResources>();
    int made_ = 0;
};

// The camera high above the island's middle: every car keeps its level.
void LevelsStill(benchmark::State& state) {
    World world;
    world.MakeCars(static_cast<int>(state.range(0)));
    const Vec3 camera(200, 120, 400);
    world.LevelsOfDetail(camera);
    const int levels = world.Levels();
    for (auto _ : state)
        world.LevelsOfDetail(camera);
    if (world.Levels() != levels)
        state.SkipWithError("a level changed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LevelsStill)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The camera low over the island, 4 units a frame up and down its length on a zig-zag: the cars
// it passes change level, and those that come nearer make their crates.
void LevelsAlongAPath(benchmark::State& state) {
    World world;
    world.MakeCars(static_cast<int>(state.range(0)));
    double t = 0;
    long changes = 0;
    for (auto _ : state) {
        const double z = std::fmod(t, 1600.0);
        const Vec3 camera(static_cast<float>(200 + 150 * std::sin(t / 90)), 12.0f,
                          static_cast<float>(z < 800 ? z : 1600 - z));
        const int before = world.Levels();
        world.LevelsOfDetail(camera);
        changes += std::abs(world.Levels() - before);
        t += 4;
    }
    state.counters["level steps/frame"] =
        benchmark::Counter(static_cast<double>(changes) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LevelsAlongAPath)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Making 1,000 cars (four models each, placed, with cargo) and releasing them all, each timed
// alone.
void MakeCars(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.MakeCars(static_cast<int>(state.range(0)));
        state.PauseTiming();
        world.app->ReleaseObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(MakeCars)->Arg(1000)->Unit(benchmark::kMillisecond);

void ReleaseCars(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        world.MakeCars(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        world.app->ReleaseObjects();
    }
}
BENCHMARK(ReleaseCars)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
