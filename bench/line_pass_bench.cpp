// CPU cost of the lines' share of a frame: one frame of decay of the communication lines and one
// line pass, as both programs run them with the communication lines on. The cars stand in a
// stand-in world, so the pass calls a drawer that only counts.
//
// - Cars: 1,000, 4,000 and 8,000 cars at the ids 0 to n - 1 of a table of 8,192 ids, every pair
//   seeing each other (no visibility message yet), with no line and with one line lit; the
//   communication pass alone, as a program starts.
// - TwoCars: the cars at ids 1 and 16,383 of a table of 16,384 ids, with no line and with one.
// - Chain: the cars after a visibility message in which each sees the next, one line lit, both
//   passes on.
// - Lit: 500 and 2,000 cars of a table of 2,048 ids, every pair seeing each other and every pair's
//   line lit; the communication pass alone and both passes on.
// - Kills: the frame in which 1,000 of 2,000 cars (every second id), or all 2,000, are killed
//   while every pair's line runs: the KILLs and the frame's decay.
// - LightAll: the frame in which every pair of 3,000 cars of a table of 4,096 ids is lit: 4.5
//   million connections applied in the order of the lines drawn or in a shuffled order, then the
//   decay and the communication pass.
#include "base/app_config.h"
#include "base/globals.h"
#include "bench/support/table_cars.h"
#include "protocol/object_table.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "shell/pair_lines.h"
#include "tests/support/world_stand_in.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAccessibilityColour = 7;

// The world and the configuration of a table of the capacity. A frame rate this high makes a
// line last INT_MAX frames (the time-out at its top of 86,400 s), so no line runs out during a
// run.
class LineWorld {
public:
    explicit LineWorld(int capacity) {
        world_.fps = 30000;
        KeepTranscript(false);
        CreatePalette([](int r, int g, int b) { return (r << 16) | (g << 8) | b; });
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() /
            ("tavril-line-pass-bench-" + std::to_string(::getpid()));
        std::ofstream(config) << "MAX_OBJECT_COUNT=" << capacity << "\nCONNECTION_TIMEOUT=86400\n";
        delete g_config;
        g_config = new AppConfig(config.string());
        std::filesystem::remove(config);
        table_ = std::make_unique<ObjectTable>();
    }
    ~LineWorld() {
        table_.reset();
        delete g_config;
        g_config = nullptr;
    }

    ObjectTable& Table() { return *table_; }
    void Create(int id) {
        EnqueueCar(*table_, id);
        table_->ProcessMessages();
    }
    void Connect(int a, int b) {
        ConnectionMessage connection;
        connection.type = 2;
        connection.id1 = static_cast<std::uint16_t>(a);
        connection.id2 = static_cast<std::uint16_t>(b);
        table_->ApplyConnection(connection);
    }
    // Lights the line of every pair of the ids 0 to cars - 1, in the order of the lines drawn.
    void ConnectAll(int cars) {
        for (int high = 1; high < cars; ++high)
            for (int low = 0; low < high; ++low)
                Connect(high, low);
    }

private:
    WorldStandIn world_;
    std::unique_ptr<ObjectTable> table_;
};

// Frames of decay and line pass; the lines drawn in a frame as a counter.
void RunFrames(benchmark::State& state, ObjectTable& table, LinePass pass) {
    long lines = 0;
    const PairLineDrawer draw = [&lines](DisplayedObject&, DisplayedObject&, int, bool) {
        ++lines;
    };
    for (auto _ : state) {
        table.DecayConnections();
        ForEachPairLine(table, pass, kAccessibilityColour, draw);
    }
    benchmark::DoNotOptimize(lines);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

// range(0) cars, range(1) 1 for a line lit between cars 1 and 2.
void Cars(benchmark::State& state) {
    LineWorld world(8192);
    MakeCars(world.Table(), static_cast<int>(state.range(0)));
    if (state.range(1) != 0)
        world.Connect(1, 2);
    RunFrames(state, world.Table(), LinePass::Communication);
}
BENCHMARK(Cars)
    ->ArgNames({"cars", "line"})
    ->ArgsProduct({{1000, 4000, 8000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// range(0) 1 for a line lit between the two cars.
void TwoCars(benchmark::State& state) {
    LineWorld world(16384);
    world.Create(1);
    world.Create(16383);
    if (state.range(0) != 0)
        world.Connect(1, 16383);
    RunFrames(state, world.Table(), LinePass::Communication);
}
BENCHMARK(TwoCars)->ArgNames({"line"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0) cars; the chain 0 - 1 - ... - n - 1, the line between cars 1 and 2.
void Chain(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    LineWorld world(8192);
    MakeCars(world.Table(), cars);
    VisibilityMessage chain;
    for (int id = 1; id < cars; ++id)
        chain.ids.insert(chain.ids.end(),
                         {static_cast<std::uint16_t>(id - 1), static_cast<std::uint16_t>(id)});
    world.Table().ApplyVisibility(chain);
    world.Connect(1, 2);
    RunFrames(state, world.Table(), LinePass::AccessibilityAndCommunication);
}
BENCHMARK(Chain)->ArgNames({"cars"})->Arg(1000)->Arg(4000)->Arg(8000)->Unit(
    benchmark::kMicrosecond);

// range(0) cars, every pair lit; range(1) 1 for both passes on, 0 for the communication pass.
void Lit(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    LineWorld world(2048);
    MakeCars(world.Table(), cars);
    world.ConnectAll(cars);
    RunFrames(state, world.Table(),
              state.range(1) != 0 ? LinePass::AccessibilityAndCommunication
                                  : LinePass::Communication);
}
BENCHMARK(Lit)
    ->ArgNames({"cars", "both"})
    ->ArgsProduct({{500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// range(0) cars killed of 2,000: every second id for 1,000, every id for 2,000, ascending. Each
// run makes its world anew, untimed.
void Kills(benchmark::State& state) {
    constexpr int kCars = 2000;
    const int kills = static_cast<int>(state.range(0));
    const int step = kCars / kills;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<LineWorld>(2048);
        MakeCars(world->Table(), kCars);
        world->ConnectAll(kCars);
        KillMessage kill;
        state.ResumeTiming();
        for (int id = step - 1; id < kCars; id += step) {
            kill.id = static_cast<std::uint16_t>(id);
            world->Table().ApplyKill(kill);
        }
        world->Table().DecayConnections();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Kills)
    ->ArgNames({"kills"})
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// range(0) 1 for the connections in a shuffled order, 0 for the order of the lines drawn. The
// lines are cleared after each run, untimed.
void LightAll(benchmark::State& state) {
    constexpr int kCars = 3000;
    LineWorld world(4096);
    MakeCars(world.Table(), kCars);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    pairs.reserve(kCars * (kCars - 1) / 2);
    for (int high = 1; high < kCars; ++high)
        for (int low = 0; low < high; ++low)
            pairs.emplace_back(static_cast<std::uint16_t>(high), static_cast<std::uint16_t>(low));
    if (state.range(0) != 0)
        std::shuffle(pairs.begin(), pairs.end(), std::mt19937(1));
    long lines = 0;
    const PairLineDrawer draw = [&lines](DisplayedObject&, DisplayedObject&, int, bool) {
        ++lines;
    };
    ObjectTable& table = world.Table();
    ConnectionMessage connection;
    connection.type = 2;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            connection.id1 = a;
            connection.id2 = b;
            table.ApplyConnection(connection);
        }
        table.DecayConnections();
        ForEachPairLine(table, LinePass::Communication, kAccessibilityColour, draw);
        state.PauseTiming();
        table.ClearConnections();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(lines);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}
BENCHMARK(LightAll)
    ->ArgNames({"shuffled"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
