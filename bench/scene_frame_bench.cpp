// CPU cost of the 3D steps of a frame with the null video driver, on the generated map with 1,000
// displayed objects of four levels of detail each (a cabin with a wheel per level): the camera
// step (scripted flyby, manual camera with a key held, following a car), the terrain's level
// step (with and without a threshold crossed), the levels of detail of every object, and the
// whole frame that runs them all.

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/environment.h"
#include "engine/event_queue.h"
#include "engine/keyboard.h"
#include "shell/app_base.h"
#include "shell/camera_viewpoint.h"
#include "tests/support/program_globals.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using engine::Vec3;

// An object with four models chosen by the camera distance, as the displayed objects of the 3D
// program choose theirs: nested strict comparisons, the engine touched only on a change.
class LodObject : public ModelObject {
public:
    LodObject(std::string_view name, ModelNode* const (&models)[4])
        : ModelObject(name, -1), viewpoint_(Vec3(0, 4, -10), Vec3(0, 1, 5)) {
        for (int i = 0; i < 4; ++i) {
            models_[i] = models[i];
            models_[i]->SetOwner(this);
            if (i > 0)
                models_[i]->Hide(true);
        }
    }
    ~LodObject() override {
        for (ModelNode* model : models_)
            model->Remove();
    }
    const CameraViewpoint* GetViewpoint() const { return &viewpoint_; }
    ModelNode* GetCurrentModel() const override { return models_[level_]; }
    void UpdateLOD(const Vec3& camera) override {
        const float d = glm::distance(camera, models_[level_]->GetPosition());
        int level = 3;
        if (d < 200) {
            level = 2;
            if (d < 100) {
                level = 1;
                if (d < 40)
                    level = 0;
            }
        }
        if (level == level_)
            return;
        models_[level]->CopyPlacement(models_[level_]);
        models_[level_]->Hide(true);
        models_[level]->Show(true);
        level_ = level;
    }
    void Hide() override { models_[level_]->Hide(true); }
    bool IsVisible() const override { return !models_[level_]->IsHidden(); }
    int GetKind() const override { return kVehicle; }
    glm::vec3 MarkerOrigin() const override { return models_[level_]->GetPosition(); }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    void Release() override { g_app->GetObjects().Remove(this); }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return std::nullopt; }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}

private:
    ModelNode* models_[4] = {};
    int level_ = 0;
    CameraViewpoint viewpoint_;
};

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

// The application on the generated map with the objects spread over the island's land, run
// from the data folder with the frame limiter out of the way.
class Scene {
public:
    explicit Scene(int objects) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
        config_ =
            std::filesystem::temp_directory_path() / ("tavril-scene-" + std::to_string(::getpid()));
        std::ifstream original("tavril3d.cfg");
        std::stringstream text;
        // The first value of a key wins: at this frame rate the frames never sleep.
        text << "FPS=1000000\n" << original.rdbuf();
        std::ofstream(config_) << text.str();
        MakeProgramGlobals({"-video=null"}, config_.string());
        app = new BenchApp(g_environment);
        app->LoadMap(g_config->Get("MAP_FILE"));
        MeshFactoryEntry* cabins[4];
        MeshFactoryEntry* wheels[4];
        for (int level = 0; level < 4; ++level) {
            const std::string lod = std::to_string(level < 3 ? level + 1 : 3);
            const std::string cabin = "FACTORY_CAR1_KABINA_LOD" + lod;
            const std::string wheel = "FACTORY_CAR1_KOLO1_PNEU_LOD" + (level < 2 ? lod : "2");
            cabins[level] = app->LoadMeshFactory(cabin, g_config->Get(cabin));
            wheels[level] = app->LoadMeshFactory(wheel, g_config->Get(wheel));
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(0, 400), z(0, 800), heading(0, 6.28);
        for (int i = 0; i < objects;) {
            const double px = x(random), pz = z(random);
            if (app->TerrainHeightClamped(px, pz) <= 128 * 0.15)
                continue; // at sea
            const std::string name = "car" + std::to_string(i);
            ModelNode* models[4];
            const double h = heading(random);
            for (int level = 0; level < 4; ++level) {
                auto* root =
                    new ModelNode(name + "_LOD" + std::to_string(level + 1), cabins[level]);
                auto* wheel = new ModelNode(root->ChildName("kolo"), wheels[level]);
                root->AttachChild(wheel);
                wheel->SetPosition(Vec3(1.2f, 0.4f, 1.5f));
                root->PlaceOnTerrain(px, pz, h, true);
                models[level] = root;
            }
            auto* object = new LodObject(name, models);
            app->GetObjects().Add(object);
            if (i == 0)
                first = object;
            ++i;
        }
    }
    ~Scene() {
        ExitCleanup();
        std::filesystem::remove(config_);
        std::filesystem::current_path(previous_);
    }
    void LevelsOfDetail() {
        const Vec3 camera = app->GetFollowCamera()->GetCameraPosition();
        for (WindowedObject* o = app->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
            static_cast<LodObject*>(o)->UpdateLOD(camera);
    }

    BenchApp* app = nullptr;
    LodObject* first = nullptr;

private:
    std::filesystem::path previous_;
    std::filesystem::path config_;
};

void ScriptedFlybyStep(benchmark::State& state) {
    Scene scene(0);
    for (auto _ : state)
        scene.app->Flyby2();
}
BENCHMARK(ScriptedFlybyStep)->Unit(benchmark::kNanosecond);

void ManualCameraStep(benchmark::State& state) {
    Scene scene(0);
    scene.app->SetCameraMode(0);
    const auto keyboard = g_environment->Query<engine::KeyboardDriver>();
    keyboard->DoKey(engine::kKeyLeft, 0, true);
    keyboard->DoKey(engine::kKeyUp, 0, true);
    for (auto _ : state)
        scene.app->ControlCamera();
}
BENCHMARK(ManualCameraStep)->Unit(benchmark::kNanosecond);

void FollowCameraStep(benchmark::State& state) {
    Scene scene(1);
    FollowCamera* camera = scene.app->GetFollowCamera();
    camera->SetTarget(scene.first, scene.first->GetViewpoint());
    for (auto _ : state)
        benchmark::DoNotOptimize(camera->Update(true, true, false));
}
BENCHMARK(FollowCameraStep)->Unit(benchmark::kNanosecond);

// Range 0: whether the camera crosses a threshold every frame (the 32 blocks take new
// materials) or stays within a level.
void TerrainLevelStep(benchmark::State& state) {
    Scene scene(0);
    FollowCamera* camera = scene.app->GetFollowCamera();
    const bool crossing = state.range(0) != 0;
    float height = 150;
    for (auto _ : state) {
        if (crossing)
            height = height == 150 ? 50.0f : 150.0f;
        camera->SetCameraPosition(Vec3(200, height, 400));
        scene.app->UpdateTerrainLOD();
    }
}
BENCHMARK(TerrainLevelStep)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The levels of detail of 1,000 objects, the camera on the scripted flyby, so that objects near
// its path change level as it passes.
void LevelOfDetailStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.app->Flyby2();
        scene.LevelsOfDetail();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(LevelOfDetailStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole frame of the run loop (clock, event queue, frame broadcast, per-frame routine with the
// camera, terrain and level-of-detail steps, the null driver's drawing) with 1,000 objects.
void SceneFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const auto clock = g_environment->Query<engine::VirtualClock>();
    const auto queue = g_environment->Query<engine::EventQueue>();
    for (auto _ : state) {
        clock->Advance();
        queue->Process();
    }
}
BENCHMARK(SceneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
