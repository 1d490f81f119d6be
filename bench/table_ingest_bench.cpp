// Ingest near the wire: one process sends the same stream of SETPOS_2D frames (1, 100 or 1,000
// records each, 500 cars in turn) over loopback to
// - a plain reader that reads into a 1 MiB buffer and counts the bytes, and
// - the viewer's TCP receiver into the object table (log off), where every record is decoded,
//   counted and routed to its car's state, while the benchmark's thread processes the table every
//   40 ms as a frame of the program would (the stand-in's cars take their positions).
// An iteration ends when every byte has been read, or every record counted; anything short of that
// within the deadline fails the benchmark. The ratio of the two rates is the figure.
#include "base/app_config.h"
#include "base/globals.h"
#include "bench/support/ratios.h"
#include "bench/support/table_cars.h"
#include "protocol/com_analyzer.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/object_table.h"
#include "protocol/socket_handle.h"
#include "protocol/tcp_receiver.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"
#include "tests/support/world_stand_in.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kCars = 500;
// Each iteration sends frames of this many bytes in all, or a little more.
constexpr std::size_t kStreamBytes = std::size_t{32} << 20;
constexpr std::size_t kReaderBuffer = std::size_t{1} << 20;
constexpr auto kFramePeriod = std::chrono::milliseconds(40);
// Far beyond what the slowest receiver needs for one stream.
constexpr auto kDeadline = std::chrono::seconds(60);

struct Stream {
    Bytes bytes;
    std::uint32_t records = 0;
};

// Frames of recordsPerFrame records each, the cars named in turn, each record a new position.
Stream MakeStream(int recordsPerFrame) {
    Stream stream;
    stream.bytes.reserve(kStreamBytes + 8 * 1024);
    for (std::uint32_t record = 0; stream.bytes.size() < kStreamBytes;) {
        FrameWriter frame(static_cast<std::uint8_t>(MessageType::SETPOS_2D));
        for (int i = 0; i < recordsPerFrame; ++i, ++record)
            frame.U16(static_cast<std::uint16_t>(record % kCars))
                .U16(static_cast<std::uint16_t>(record))
                .U16(static_cast<std::uint16_t>(record >> 3))
                .U8(static_cast<std::uint8_t>(record));
        const Bytes bytes = frame.Finish();
        stream.bytes.insert(stream.bytes.end(), bytes.begin(), bytes.end());
        stream.records = record;
    }
    return stream;
}

int FreePort() {
    for (int port = 27000 + ::getpid() % 5000;; ++port) {
        SocketFailure failure;
        if (OpenBoundSocket(SOCK_STREAM, port, failure).IsOpen())
            return port;
    }
}

SocketHandle Connect(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const Clock::time_point deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
        SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0)
            return socket;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

// Sends the whole stream on its own thread, so that the benchmark's thread can go on with the
// frames of the program.
class Sender {
public:
    Sender(const SocketHandle& socket, const Bytes& bytes)
        : thread_([&socket, &bytes, this] {
              for (std::size_t done = 0; done < bytes.size();) {
                  const ssize_t sent =
                      ::send(socket.Get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                  if (sent <= 0)
                      return;
                  done += static_cast<std::size_t>(sent);
              }
              complete_ = true;
          }) {}
    // Whether every byte went out.
    bool Join() {
        thread_.join();
        return complete_;
    }

private:
    bool complete_ = false;
    std::thread thread_;
};

// The world the table lives in, made once for the whole program: no log, no transcript.
void MakeWorld() {
    static WorldStandIn world;
    if (g_config)
        return;
    KeepTranscript(false);
    g_logFile = nullptr;
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("tavril-ingest-bench-" + std::to_string(getpid()));
    std::ofstream(config) << "MAX_OBJECT_COUNT=1000\n";
    g_config = new AppConfig(config.string());
    std::filesystem::remove(config);
}

void PlainReader(benchmark::State& state) {
    const Stream stream = MakeStream(static_cast<int>(state.range(0)));
    SocketFailure failure;
    const int port = FreePort();
    SocketHandle listening = OpenBoundSocket(SOCK_STREAM, port, failure);
    std::atomic<std::size_t> received = 0;
    std::thread reader([&] {
        SocketHandle connection(::accept(listening.Get(), nullptr, nullptr));
        std::vector<std::uint8_t> buffer(kReaderBuffer);
        for (ssize_t got; (got = ::recv(connection.Get(), buffer.data(), buffer.size(), 0)) > 0;)
            received.fetch_add(static_cast<std::size_t>(got), std::memory_order_release);
    });
    SocketHandle peer = Connect(port);
    std::size_t expected = 0;
    for (auto _ : state) {
        Sender sender(peer, stream.bytes);
        expected += stream.bytes.size();
        const Clock::time_point deadline = Clock::now() + kDeadline;
        while (received.load(std::memory_order_acquire) < expected && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        if (!sender.Join() || received.load() != expected) {
            state.SkipWithError("not every byte was read");
            break;
        }
    }
    peer.Reset();
    reader.join();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.records));
}

void TableIngest(benchmark::State& state) {
    MakeWorld();
    const Stream stream = MakeStream(static_cast<int>(state.range(0)));
    constexpr int kType = static_cast<int>(MessageType::SETPOS_2D);
    ObjectTable table;
    MakeCars(table, kCars);
    TcpServer server;
    const int port = FreePort();
    ThreadFailure failure;
    TcpReceiver receiver(server, table, port, failure);
    receiver.Start();
    SocketHandle peer = Connect(port);
    for (auto _ : state) {
        {
            std::lock_guard lock(table.GetMutex());
            g_comAnalyzer.ResetCounters();
        }
        Sender sender(peer, stream.bytes);
        const Clock::time_point deadline = Clock::now() + kDeadline;
        Clock::time_point nextFrame = Clock::now() + kFramePeriod;
        while (g_comAnalyzer.GetReceived(kType) < stream.records && Clock::now() < deadline) {
            if (Clock::now() >= nextFrame) {
                table.ProcessMessages();
                nextFrame += kFramePeriod;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        if (!sender.Join() || g_comAnalyzer.GetReceived(kType) != stream.records) {
            state.SkipWithError("not every record was counted");
            break;
        }
    }
    table.ProcessMessages();
    peer.Reset();
    receiver.Stop();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.records));
}

BENCHMARK(PlainReader)
    ->ArgName("records")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TableIngest)
    ->ArgName("records")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Rates over rates: the plain reader's time over the table's.
const Ratio kOne("table / plain reader, frames of 1 record", "PlainReader/records:1/",
                 "TableIngest/records:1/", 0, Bound::None);
const Ratio kHundred("table / plain reader, frames of 100 records", "PlainReader/records:100/",
                     "TableIngest/records:100/", 0.25, Bound::AtLeast);
const Ratio kThousand("table / plain reader, frames of 1,000 records", "PlainReader/records:1000/",
                      "TableIngest/records:1000/", 0, Bound::None);

} // namespace
