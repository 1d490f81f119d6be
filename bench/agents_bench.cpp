// Agents of a town and a car taken in, removed and released by the 2D program's processing of
// the object table, with the null video driver. The records come in frames of 10,000, and each
// frame is dispatched and applied as the program applies, once a frame, what came since the last
// one.
//
//   TakeIn/N/W    N AGENT_INFO records of new agents, for the town of id 1 and the car of id 2 in
//                 turn
//   Remove/N/W    the N agents taken in as above (not timed), then a REMOVE_AGENT for each, in
//                 the order in which they came
//   Release/N/A   the end of the application with N cars, each hosting one agent (A 1) or none
//                 (A 0): it releases every object
//
// W 1: both objects show their agents windows (an info text each); W 0: they have none.
// "per_agent" shows whether the cost grows linearly with the number of agents. Run by hand for
// the release of 32,000 objects: their table takes 1 GB (CTest leaves it out).

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "bench/support/view2d_data_folder.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/palette.h"
#include "tests/support/program_globals.h"
#include "view2d/app2d.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;

constexpr int kRecordsPerFrame = 10000;
constexpr int kTown = 1;
constexpr int kCar = 2;

FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

std::string AgentName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "agent %09d", i);
    return name;
}

// The 2D application as the run call leaves it before its loop.
App2D& Open() {
    MakeProgramGlobals({"-video=null"}, "tavril2d.cfg");
    auto* app = new App2D(g_environment);
    CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
    app->LoadResources();
    return *app;
}

void Feed(ObjectTable& table, const Frame& frame) {
    table.Enqueue(frame.data(), frame.size());
    table.ProcessMessages();
}

void Feed(ObjectTable& table, const std::vector<Frame>& frames) {
    for (const Frame& frame : frames)
        Feed(table, frame);
}

void WriteCreate(FrameWriter& writer, int id, const char* type) {
    writer.U16(static_cast<std::uint16_t>(id))
        .Text("object " + std::to_string(id))
        .Text(type)
        .Text("TEXTURE_CAR_KABINA_TEXTURE01")
        .U16(0);
}

// Records made by `write` for 0 to n - 1, in frames of kRecordsPerFrame.
template <class Write> std::vector<Frame> Frames(MessageType type, int n, Write write) {
    std::vector<Frame> frames;
    for (int first = 0; first < n; first += kRecordsPerFrame) {
        FrameWriter writer = Writer(type);
        for (int i = first; i < std::min(n, first + kRecordsPerFrame); ++i)
            write(writer, i);
        frames.push_back(writer.Finish());
    }
    return frames;
}

// Agent i for the object of that id.
std::vector<Frame> AgentInfos(int n, int (*parent)(int)) {
    return Frames(MessageType::AGENT_INFO, n, [parent](FrameWriter& writer, int i) {
        writer.Text(AgentName(i)).U8(1).U16(static_cast<std::uint16_t>(parent(i))).U16(0);
    });
}

int TownOrCar(int i) {
    return i % 2 == 0 ? kTown : kCar;
}

// The town and the car, with their agents windows when asked.
ObjectTable& OpenTownAndCar(bool windows) {
    ObjectTable& table = Open().GetObjectTable();
    FrameWriter create = Writer(MessageType::CREATE);
    WriteCreate(create, kTown, "CITY");
    WriteCreate(create, kCar, "CAR");
    Feed(table, create.Finish());
    if (windows)
        for (int id : {kTown, kCar})
            Feed(table, Writer(MessageType::SETINFO)
                            .U16(static_cast<std::uint16_t>(id))
                            .Text("Info")
                            .Finish());
    return table;
}

void PerAgent(benchmark::State& state, int n) {
    state.counters["per_agent"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0) agents, range(1) 1 with the agents windows.
void TakeIn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const View2DDataFolder folder("FPS=1000000\nUSE_NETWORK=false");
    const std::vector<Frame> frames = AgentInfos(n, TownOrCar);
    ObjectTable& table = OpenTownAndCar(state.range(1) != 0);
    for (auto _ : state)
        Feed(table, frames);
    PerAgent(state, n);
    ExitCleanup();
}
BENCHMARK(TakeIn)
    ->ArgsProduct({{50000, 200000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// range(0) agents, range(1) 1 with the agents windows.
void Remove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const View2DDataFolder folder("FPS=1000000\nUSE_NETWORK=false");
    const std::vector<Frame> removals =
        Frames(MessageType::REMOVE_AGENT, n,
               [](FrameWriter& writer, int i) { writer.Text(AgentName(i)); });
    ObjectTable& table = OpenTownAndCar(state.range(1) != 0);
    Feed(table, AgentInfos(n, TownOrCar));
    for (auto _ : state)
        Feed(table, removals);
    PerAgent(state, n);
    ExitCleanup();
}
BENCHMARK(Remove)
    ->ArgsProduct({{10000, 200000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// range(0) cars, range(1) 1 when each hosts an agent.
void Release(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const View2DDataFolder folder("FPS=1000000\nUSE_NETWORK=false\nMAX_OBJECT_COUNT=" +
                                  std::to_string(n));
    ObjectTable& table = Open().GetObjectTable();
    Feed(table, Frames(MessageType::CREATE, n,
                       [](FrameWriter& writer, int id) { WriteCreate(writer, id, "CAR"); }));
    if (state.range(1) != 0)
        Feed(table, AgentInfos(n, [](int i) { return i; }));
    for (auto _ : state)
        ExitCleanup();
    PerAgent(state, n);
}
BENCHMARK(Release)
    ->ArgsProduct({{2000, 32000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
