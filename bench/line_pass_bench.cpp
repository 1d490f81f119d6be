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
#include "base/app_config.h"
#include "base/globals.h"
#include "bench/support/table_cars.h"
#include "protocol/object_table.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "shell/pair_lines.h"
#include "tests/support/world_stand_in.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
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

} // namespace
