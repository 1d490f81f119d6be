// Ingest over TCP: simpeer's load scenario (500 cars, SETPOS_2D frames of 1, 10, 100 or 1000
// records, sent as fast as it can) into the viewer's TCP receiver and object table, where every
// record is decoded, counted and routed to its car's state while the frames keep coming (the log
// is off); side by side, the same scenario into simpeer's own TCP sink, which only counts bytes
// and frames. Each iteration is one whole simpeer run, so both include starting simpeer; the
// ratio of the two rates is the figure.
#include "base/app_config.h"
#include "base/globals.h"
#include "protocol/com_analyzer.h"
#include "protocol/object_table.h"
#include "protocol/socket_handle.h"
#include "protocol/tcp_receiver.h"
#include "protocol/tcp_server.h"
#include "tests/support/world_stand_in.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kRecords = 1000000;
constexpr int kCars = 500;

// simpeer with its arguments; its standard output goes to the pipe when one is given.
pid_t Spawn(const std::vector<std::string>& args, int outputPipe = -1) {
    std::vector<char*> argv;
    std::string program = SIMPEER_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (outputPipe >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputPipe, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool Exited(pid_t pid, bool wait) {
    int status = 0;
    return waitpid(pid, &status, wait ? 0 : WNOHANG) == pid;
}

std::vector<std::string> Load(int port, int batch) {
    return {"--connect", "127.0.0.1:" + std::to_string(port),
            "--objects", std::to_string(kCars),
            "--batch",   std::to_string(batch),
            "--count",   std::to_string(kRecords),
            "--rate",    "0",
            "load"};
}

int FreePort() {
    for (int port = 26000 + ::getpid() % 5000;; ++port) {
        SocketFailure failure;
        if (OpenBoundSocket(SOCK_STREAM, port, failure).IsOpen())
            return port;
    }
}

void MakeWorld() {
    static WorldStandIn world;
    if (g_config)
        return;
    KeepTranscript(false);
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("tavril-ingest-bench-" + std::to_string(getpid()));
    std::ofstream(config) << "MAX_OBJECT_COUNT=1000\n";
    g_config = new AppConfig(config.string());
    std::filesystem::remove(config);
}

void BM_SimpeerIntoTable(benchmark::State& state) {
    MakeWorld();
    ObjectTable table;
    TcpServer server;
    const int port = FreePort();
    TcpReceiver receiver(server, table, port);
    receiver.Start();
    for (auto _ : state) {
        {
            std::lock_guard lock(table.GetMutex());
            g_comAnalyzer.ResetCounters();
        }
        const pid_t peer = Spawn(Load(port, static_cast<int>(state.range(0))));
        if (peer < 0) {
            state.SkipWithError("cannot start simpeer");
            break;
        }
        // The viewer's frames: each lets the frames held behind the scenario's RESET in and
        // applies the object states, while the receiver goes on dispatching.
        bool done = false;
        while (!done) {
            table.ProcessMessages();
            done = Exited(peer, false) && g_comAnalyzer.GetReceived(4) >= kRecords;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    receiver.Stop();
}

void BM_SimpeerIntoSink(benchmark::State& state) {
    for (auto _ : state) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t sink = Spawn({"--port", "0", "sink"}, pipe[1]);
        ::close(pipe[1]);
        // "Sink listening on port N." comes first.
        std::FILE* output = ::fdopen(pipe[0], "r");
        int port = 0;
        if (sink < 0 || std::fscanf(output, "Sink listening on port %d.", &port) != 1) {
            state.SkipWithError("cannot start simpeer's sink");
            break;
        }
        const pid_t peer = Spawn(Load(port, static_cast<int>(state.range(0))));
        Exited(peer, true);
        // Drain the sink's report so it never blocks on a full pipe.
        for (int c; (c = std::fgetc(output)) != EOF;) {
        }
        Exited(sink, true);
        std::fclose(output);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_SimpeerIntoTable)
    ->ArgName("records")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpeerIntoSink)
    ->ArgName("records")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
