// Frames of the OpenGL driver on an offscreen window of 1024 x 768 (llvmpipe where there is no
// GPU), each one waited for:
// - the generated map's terrain seen from eight points of the scripted flyby and from the
//   overview, drawn by patches at their levels of detail with those out of sight left out,
//   against the whole mesh at full resolution (the way it was drawn before levels existed);
// - the same with 1,000 trucks of the data set's car models, each at its distance level;
// - 1,000 labels interleaved with 1,000 sprites, against the same items drawn in two groups.
// The two kinds of each comparison are drawn in turns within one benchmark, so that both meet
// the same load of the machine; the counters give the figures.

#include "bench/support/generated_map_app.h"
#include "bench/support/ratios.h"
#include "bench/support/truck_fleet.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/renderer.h"
#include "engine/sector.h"
#include "engine/startup.h"
#include "engine/texture.h"
#include "scene3d/model_resources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<const char*> kWindow = {"-video=opengl", "-canvas=offscreen", "-mode=1024x768"};

// Where the scripted flyby's camera stands at eight even steps of one loop, then the map's
// first camera position (the overview).
std::vector<engine::Transform> CameraPoints(BenchApp& app) {
    // At the data set's frame rate and flyby speed one step moves the path on by one unit; a
    // loop is 1,914 units long.
    constexpr int kLoop = 1914;
    std::vector<engine::Transform> points;
    for (int step = 0; step < kLoop; ++step) {
        app.Flyby2();
        if (step % (kLoop / 8) == 0 && points.size() < 8)
            points.push_back(app.GetFollowCamera()->GetTransform());
    }
    app.SelectCameraPosition(0);
    points.push_back(app.GetFollowCamera()->GetTransform());
    return points;
}

// Draws the 3D view from every camera point twice, each frame waited for: with the terrain by
// levels and whole; per point, the levels of detail of the displayed objects run first.
// The counters give each point's ratio (by levels / whole), the mean frame of each kind and the
// ratio of their sums.
void SceneFrames(benchmark::State& state, int trucks) {
    // The data set's own frame rate: each flyby step moves one unit along the path.
    GeneratedMapApp app(kWindow, "");
    ModelResources resources;
    engine::Renderer* renderer = app->GetRenderer();
    if (!renderer->HasPixels()) {
        state.SkipWithError("no offscreen OpenGL window");
        return;
    }
    const std::vector<engine::Transform> points = CameraPoints(*app);
    MakeTrucks(*app, resources, trucks, 7);
    engine::TerrainState& terrain = *app->GetCurrentSector()->FindMesh("terrain")->GetTerrain();
    const auto frame = [&](const engine::Transform& point, bool whole) {
        const auto start = std::chrono::steady_clock::now();
        terrain.SetDrawnWhole(whole);
        app->GetFollowCamera()->GetTransform() = point;
        app->UpdateTerrainLOD();
        LevelOfDetailStep(*app, app->GetFollowCamera()->GetCameraPosition());
        renderer->DrawView(*app->GetView());
        renderer->Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Every texture and buffer is made at its first frame: those frames are not timed.
    for (const engine::Transform& point : points)
        for (bool whole : {false, true})
            frame(point, whole);
    std::vector<double> levels(points.size(), 0.0), whole(points.size(), 0.0);
    // One round of the points of each kind, in turns: frames of one kind follow one another, as
    // in the program, and either kind goes first as often as the other.
    const auto round = [&](bool whole_terrain, std::vector<double>& seconds) {
        for (std::size_t i = 0; i < points.size(); ++i)
            seconds[i] += frame(points[i], whole_terrain);
    };
    bool levels_first = false;
    for (auto _ : state) {
        levels_first = !levels_first;
        if (levels_first)
            round(false, levels);
        round(true, whole);
        if (!levels_first)
            round(false, levels);
    }
    double all_levels = 0, all_whole = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        state.counters[i + 1 < points.size() ? "flyby" + std::to_string(i) : "overview"] =
            levels[i] / whole[i];
        all_levels += levels[i];
        all_whole += whole[i];
    }
    const double frames = static_cast<double>(state.iterations() * points.size());
    state.counters["levels_ms"] = all_levels * 1e3 / frames;
    state.counters["whole_ms"] = all_whole * 1e3 / frames;
    state.counters["ratio"] = all_levels / all_whole;
}

void Terrain(benchmark::State& state) {
    SceneFrames(state, 0);
}
BENCHMARK(Terrain)->Unit(benchmark::kMillisecond);

void TerrainWithTrucks(benchmark::State& state) {
    SceneFrames(state, 1000);
}
BENCHMARK(TerrainWithTrucks)->Unit(benchmark::kMillisecond);

const Figure kTerrainRatio("terrain by levels / whole terrain, nine camera points", "Terrain",
                           "ratio", 0.25);
const Figure kBefore("terrain (whole) + 1,000 trucks, mean frame (the frame budget)",
                     "TerrainWithTrucks", "whole_ms", 40, "ms");
const Figure kAfter("terrain (levels) + 1,000 trucks, mean frame (the frame budget)",
                    "TerrainWithTrucks", "levels_ms", 40, "ms");

// 1,000 labels like the overlay's and 1,000 of the data set's small sprites beside them on the
// engine's own window, each iteration a frame with the two interleaved (label, sprite, label,
// ...) and one with them in two groups, in turns; the counters give each kind's mean frame and
// their ratio.
void Overlay(benchmark::State& state) {
    const char* args[] = {"bench", kWindow[0], kWindow[1], kWindow[2]};
    engine::Environment env(4, args);
    if (!engine::RequestPlugins(env, {engine::kPluginVideo}) || !engine::OpenApplication(env)) {
        state.SkipWithError("no offscreen OpenGL window");
        return;
    }
    const auto renderer = env.Query<engine::Renderer>();
    const auto canvas = renderer->GetDriver2D();
    const std::string data = TAVRIL_DATA_DIR;
    const auto font = canvas->GetFontServer()->LoadFont(data + "/fonts/DejaVuSans.ttf", 11);
    std::vector<std::unique_ptr<engine::Pixmap>> sprites;
    for (const char* name : {"load", "unload", "convoy", "stop", "trans_start", "poll_yes"}) {
        const auto image = engine::LoadImage(data + "/icons/" + name + "_small.png");
        if (image)
            sprites.push_back(
                engine::Pixmap::Create(renderer->GetTextureManager()->RegisterTexture(*image)));
    }
    if (!font || sprites.empty()) {
        state.SkipWithError("the data set's font or icons are missing");
        return;
    }
    const int white = canvas->FindRGB(255, 255, 255);
    const auto label = [&](int i) {
        canvas->Write(*font, (i * 37) % 960, (i * 13) % 750, white, -1,
                      "truck" + std::to_string(i));
    };
    const auto sprite = [&](int i) {
        sprites[i % sprites.size()]->Draw(*renderer, (i * 37) % 960 + 50, (i * 13) % 750);
    };
    const auto frame = [&](bool interleaved) {
        const auto start = std::chrono::steady_clock::now();
        canvas->Clear(0);
        if (interleaved) {
            for (int i = 0; i < 1000; ++i) {
                label(i);
                sprite(i);
            }
        } else {
            for (int i = 0; i < 1000; ++i)
                label(i);
            for (int i = 0; i < 1000; ++i)
                sprite(i);
        }
        renderer->Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double interleaved = 0, grouped = 0;
    bool interleaved_first = false;
    for (auto _ : state) {
        // Either kind goes first as often as the other.
        interleaved_first = !interleaved_first;
        if (interleaved_first) {
            interleaved += frame(true);
            grouped += frame(false);
        } else {
            grouped += frame(false);
            interleaved += frame(true);
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["interleaved_ms"] = interleaved * 1e3 / frames;
    state.counters["grouped_ms"] = grouped * 1e3 / frames;
    state.counters["ratio"] = interleaved / grouped;
}
BENCHMARK(Overlay)->Unit(benchmark::kMillisecond);

const Figure kOverlayRatio("1,000 labels and 1,000 sprites: interleaved / grouped", "Overlay",
                           "ratio", 1.2);

} // namespace
