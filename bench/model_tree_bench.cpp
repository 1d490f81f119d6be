// The scene bookkeeping of many displayed objects on the generated map with the null driver:
// trucks of the data set's car models, four model trees each (roots with 18, 17, 14 and no parts).
// - Release: every truck released as the program's tear-down does it (the first object of the
//   list, again and again), its four trees taken out of the scene and the model list.
// - Release newest: every truck released newest first, as a KILL takes out a car made late in a
//   long session, whose nodes stand at the end of the model list.
// - Levels of detail: every truck chooses its level from a camera that stands still, so each
//   frame reads every shown model's position and changes nothing.
// Both for 1,000 and 4,000 trucks: four times the trucks should cost about four times as much.

#include "bench/support/generated_map_app.h"
#include "bench/support/ratios.h"
#include "bench/support/truck_fleet.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/model_resources.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Makes the trucks and times their release, oldest first as the tear-down does it or newest
// first.
void ReleaseTrucks(benchmark::State& state, bool newestFirst) {
    GeneratedMapApp app({"-video=null"});
    ModelResources resources;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<LODMesh*> trucks = MakeTrucks(*app, resources, count, 7);
        state.ResumeTiming();
        if (newestFirst) {
            for (auto truck = trucks.rbegin(); truck != trucks.rend(); ++truck)
                (*truck)->Release();
        } else {
            app->ReleaseObjects();
        }
    }
    state.counters["trucks"] = count;
}

void Release(benchmark::State& state) {
    ReleaseTrucks(state, false);
}
BENCHMARK(Release)->Arg(1000)->Arg(4000)->Iterations(5)->Unit(benchmark::kMillisecond);

const Ratio kReleaseRatio("release of 4,000 trucks / of 1,000", "Release/4000", "Release/1000",
                          4.5);

void ReleaseNewest(benchmark::State& state) {
    ReleaseTrucks(state, true);
}
BENCHMARK(ReleaseNewest)->Arg(1000)->Arg(4000)->Iterations(5)->Unit(benchmark::kMillisecond);

const Ratio kReleaseNewestRatio("release of 4,000 trucks newest first / of 1,000",
                                "ReleaseNewest/4000", "ReleaseNewest/1000", 4.5);

// Range 1: whether the rest of a frame runs between two level-of-detail steps, stood in for by
// writing 8 MiB (more than a core's own caches hold), or the steps follow one another.
void LevelsOfDetail(benchmark::State& state) {
    GeneratedMapApp app({"-video=null"});
    ModelResources resources;
    const int count = static_cast<int>(state.range(0));
    MakeTrucks(*app, resources, count, 7);
    const engine::Vec3 eye = app->GetFollowCamera()->GetCameraPosition();
    LevelOfDetailStep(*app, eye);
    std::vector<char> rest(state.range(1) != 0 ? 8 << 20 : 0);
    for (auto _ : state) {
        if (!rest.empty()) {
            state.PauseTiming();
            for (std::size_t i = 0; i < rest.size(); i += 64)
                rest[i] = static_cast<char>(rest[i] + 1);
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        LevelOfDetailStep(*app, eye);
    }
    state.counters["trucks"] = count;
}
BENCHMARK(LevelsOfDetail)
    ->ArgNames({"trucks", "frame"})
    ->ArgsProduct({{1000, 4000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

const Ratio kLevelsRatio("levels of detail of 4,000 trucks / of 1,000, in frames",
                         "LevelsOfDetail/trucks:4000/frame:1", "LevelsOfDetail/trucks:1000/frame:1",
                         4.5);
// Steps one after another keep 1,000 trucks in the caches and not 4,000: reported, not bounded.
const Ratio kHotRatio("levels of detail of 4,000 trucks / of 1,000, one after another",
                      "LevelsOfDetail/trucks:4000/frame:0", "LevelsOfDetail/trucks:1000/frame:0", 0,
                      Bound::None);

} // namespace
