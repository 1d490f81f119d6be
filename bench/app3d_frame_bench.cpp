// A whole frame of the 3D program with the null video driver on the generated map: the table's
// processing of a new position for every car (and an info text and two commands for every tenth),
// the camera, the levels of detail, the markers, the fading lines and the overlay with every
// display toggle on but map mode and filtering (both dots, both ranges, accessibility and
// communication lines between all pairs, which see each other and are all connected), for 1,000
// and 2,000 cars seen from the map's overview. The frames are decoded and routed outside the
// timing, as the network thread does that work.

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/clock.h"
#include "engine/event_queue.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "scene3d/editor_app.h"
#include "tests/support/program_globals.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;

FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// The editor application in a folder that shows the generated data set, its configuration with
// room for 2,000 ids, no frame limit and lines that never fade out; n cars made, placed, each
// with an agent, every pair connected, and the toggles switched by their keys.
class World {
public:
    explicit World(int n) : n_(n) {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("tavril-app3d-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR))
            if (entry.path().filename() != "tavril3d.cfg")
                std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename());
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril3d.cfg");
        std::ofstream(dir_ / "tavril3d.cfg")
            << "MAX_OBJECT_COUNT=2000\nFPS=1000000\nCONNECTION_TIMEOUT=1000\nUSE_NETWORK=false\n"
            << std::string(std::istreambuf_iterator<char>(generated), {});
        std::filesystem::current_path(dir_);
        MakeProgramGlobals({"-video=null"}, "tavril3d.cfg");
        app_ = new EditorApp(g_environment);
        app_->LoadMap(g_config->Get("MAP_FILE"));
        CreatePalette([this](int r, int g, int b) { return app_->FindRGB(r, g, b); });
        app_->LoadResources();

        for (int id = 0; id < n; ++id) {
            const std::string number = (id % 25 < 9 ? "0" : "") + std::to_string(id % 25 + 1);
            const bool bandit = id % 2 != 0;
            Enqueue(
                Writer(MessageType::CREATE)
                    .U16(static_cast<std::uint16_t>(id))
                    .Text("car" + std::to_string(id))
                    .Text(bandit ? "BANDIT_CAR" : "CAR")
                    .Text((bandit ? "TEXTURE_CAR2_SKELET_TEXTURE" : "TEXTURE_CAR_KABINA_TEXTURE") +
                          number)
                    .U16(100)
                    .Finish());
            Enqueue(Writer(MessageType::AGENT_INFO)
                        .Text("agent" + std::to_string(id))
                        .U8(1)
                        .U16(static_cast<std::uint16_t>(id))
                        .U16(0)
                        .Finish());
        }
        NextFrame();
        Step();
        ConnectAll();
        // The overview of the whole island, standing still.
        Key(engine::kKeyF1);
        for (const char key : {'a', 's', 's', 'r', 'r'})
            Key(key);
    }
    ~World() {
        ExitCleanup();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    // What the network brings for the next frame.
    void NextFrame() {
        std::uniform_int_distribution<int> x(4000, 28000), y(4000, 60000), turn(0, 255);
        for (int id = 0; id < n_; ++id) {
            const auto i = static_cast<std::uint16_t>(id);
            Enqueue(Writer(MessageType::SETPOS_2D)
                        .U16(i)
                        .U16(static_cast<std::uint16_t>(x(random_)))
                        .U16(static_cast<std::uint16_t>(y(random_)))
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
    // One frame of the run loop.
    void Step() {
        g_environment->Query<engine::VirtualClock>()->Advance();
        g_environment->Query<engine::EventQueue>()->Process();
    }

private:
    void Enqueue(const Frame& frame) { app_->GetObjectTable().Enqueue(frame.data(), frame.size()); }
    // A coloured line between every pair, which every pair sees by default.
    void ConnectAll() {
        ConnectionMessage connection;
        connection.type = 1;
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < i; ++j) {
                connection.id1 = static_cast<std::uint16_t>(i);
                connection.id2 = static_cast<std::uint16_t>(j);
                app_->GetObjectTable().ApplyConnection(connection);
            }
    }
    void Key(int key) {
        engine::Event event;
        event.type = engine::kEventKeyboard;
        event.keyCode = event.keyCooked = key;
        event.keyDown = true;
        app_->HandleEvent(event);
    }

    int n_;
    std::filesystem::path previous_;
    std::filesystem::path dir_;
    EditorApp* app_ = nullptr;
    std::mt19937 random_{5};
};

void WholeFrame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        world.NextFrame();
        state.ResumeTiming();
        world.Step();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(WholeFrame)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
