// Dispatch throughput: SETPOS_2D frames of 1, 10, 100 and 1000 records through the object table's
// enqueue, with the log off and with the log on (a file on disk, flushed after every line). Each
// record is decoded, counted, routed to its object's state (replacing the pending position there)
// and, with the log on, formatted and written.
#include "base/app_config.h"
#include "base/globals.h"
#include "bench/support/table_cars.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/object_table.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_stand_in.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kObjects = 1000;

std::vector<std::uint8_t> SetPos2DFrame(int records) {
    FrameWriter frame(static_cast<std::uint8_t>(MessageType::SETPOS_2D));
    for (int i = 0; i < records; ++i)
        frame.U16(static_cast<std::uint16_t>(i % kObjects)).U16(1000 + i).U16(2000 + i).U8(i % 256);
    return frame.Finish();
}

// The world the table lives in, made once for the whole program.
void MakeWorld() {
    static WorldStandIn world;
    if (g_config)
        return;
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("tavril-dispatch-bench-" + std::to_string(getpid()));
    std::ofstream(config) << "MAX_OBJECT_COUNT=" << kObjects << "\n";
    g_config = new AppConfig(config.string());
    std::filesystem::remove(config);
}

void BM_Dispatch(benchmark::State& state) {
    MakeWorld();
    const int records = static_cast<int>(state.range(0));
    const bool logging = state.range(1) != 0;
    std::optional<LogCapture> log;
    if (logging)
        log.emplace();
    if (log && !log->IsOpen()) {
        state.SkipWithError("cannot create a log file");
        return;
    }
    const std::vector<std::uint8_t> frame = SetPos2DFrame(records);
    ObjectTable table;
    // The objects are made first: their positions wait for the next frame only.
    MakeCars(table, kObjects);
    TakeTranscript();
    for (auto _ : state)
        table.Enqueue(frame.data(), frame.size());
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel(logging ? "log on" : "log off");
}

BENCHMARK(BM_Dispatch)->ArgNames({"records", "log"})->ArgsProduct({{1, 10, 100, 1000}, {0, 1}});

} // namespace
