// The 2D program's frame at a growing number of map objects. With the null driver: one frame's
// processing of a SETPOS_2D for every object followed by the overlay (DrawOverlay), with the
// lines off (every pass over the objects is linear) and with the visibility and communication
// lines on (the line pass visits the n(n-1)/2 pairs of ids). With a real offscreen OpenGL window of
// 1024 × 768: a whole frame of the run loop (processing, overlay, presenting) at zoom 1 and at zoom
// 3, wall and CPU time.

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "bench/support/view2d_data_folder.h"
#include "engine/clock.h"
#include "engine/environment.h"
#include "engine/event_queue.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/palette.h"
#include "tests/support/program_globals.h"
#include "view2d/app2d.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;

FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// The application as the run call leaves it before its loop, with `count` cars made through the
// object table, half of them towns, spread over the upper half of the map.
App2D& OpenWithObjects(std::vector<const char*> args, int count) {
    MakeProgramGlobals(std::move(args), "tavril2d.cfg");
    auto* app = new App2D(g_environment);
    CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
    app->LoadResources();
    ObjectTable& table = app->GetObjectTable();
    for (int id = 0; id < count; ++id) {
        const Frame create = Writer(MessageType::CREATE)
                                 .U16(static_cast<std::uint16_t>(id))
                                 .Text("object " + std::to_string(id))
                                 .Text(id % 2 == 0 ? "CAR" : "CITY")
                                 .Text("TEXTURE_CAR_KABINA_TEXTURE0" + std::to_string(id % 9 + 1))
                                 .U16(0)
                                 .Finish();
        table.Enqueue(create.data(), create.size());
    }
    table.ProcessMessages();
    return *app;
}

// One frame of SETPOS_2D records, one for every object, moved a little with the step.
Frame Positions(int count, int step) {
    FrameWriter writer = Writer(MessageType::SETPOS_2D);
    for (int id = 0; id < count; ++id)
        writer.U16(static_cast<std::uint16_t>(id))
            .U16(static_cast<std::uint16_t>((id * 37 + step) % 32768))
            .U16(static_cast<std::uint16_t>((id * 1031 + step * 7) % 65536))
            .U8(0);
    return writer.Finish();
}

// Processing and overlay of one frame, null driver; range(0) objects, range(1) 1 for the
// visibility and communication lines, 0 for none.
void NullFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const View2DDataFolder folder("FPS=1000000\nMAX_OBJECT_COUNT=2048\nUSE_NETWORK=false");
    App2D& app = OpenWithObjects({"-video=null"}, count);
    // Communication lines are on at start: off, no pair is visited; with visibility lines on
    // too, every pair (all see each other until a visibility message says otherwise).
    app.OnKey(state.range(1) != 0 ? 'a' : 'c');
    ObjectTable& table = app.GetObjectTable();
    std::vector<Frame> frames;
    for (int step = 0; step < 8; ++step)
        frames.push_back(Positions(count, step));
    int step = 0;
    for (auto _ : state) {
        const Frame& frame = frames[step++ % frames.size()];
        table.Enqueue(frame.data(), frame.size());
        table.ProcessMessages();
        app.DrawOverlay();
    }
    const double pairs = count * (count - 1) / 2.0;
    state.counters["objects"] = count;
    state.counters["per_object"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (state.range(1) != 0)
        state.counters["per_pair"] = benchmark::Counter(
            pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ExitCleanup();
}
BENCHMARK(NullFrame)->ArgsProduct({{250, 500, 1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A whole frame of the run loop in a real offscreen window of 1024 × 768 with 1,000 objects;
// range(0) the zoom.
void OffscreenFrame(benchmark::State& state) {
    constexpr int kObjects = 1000;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const View2DDataFolder folder("FPS=1000000\nMAX_OBJECT_COUNT=2048\nUSE_NETWORK=false");
    App2D& app = OpenWithObjects({"-video=opengl", "-mode=1024x768"}, kObjects);
    while (app.GetZoom() < state.range(0))
        app.ZoomIn();
    ObjectTable& table = app.GetObjectTable();
    const auto clock = g_environment->Query<engine::VirtualClock>();
    const auto queue = g_environment->Query<engine::EventQueue>();
    std::vector<Frame> frames;
    for (int step = 0; step < 8; ++step)
        frames.push_back(Positions(kObjects, step));
    int step = 0;
    for (auto _ : state) {
        const Frame& frame = frames[step++ % frames.size()];
        table.Enqueue(frame.data(), frame.size());
        clock->Advance();
        queue->Process();
    }
    state.counters["zoom"] = static_cast<double>(app.GetZoom());
    ExitCleanup();
}
BENCHMARK(OffscreenFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
