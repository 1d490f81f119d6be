// Ingest over a loopback TCP connection: the viewer's receiver thread cutting the stream into
// whole frames and handing each to a sink that only counts, side by side with a plain reader of
// the same bytes that cuts nothing. The ratio of the two is the cost of framing. Frames are
// SETPOS_2D with 1, 10, 100 and 1000 records.
#include "protocol/frame_writer.h"
#include "protocol/message_sink.h"
#include "protocol/socket_handle.h"
#include "protocol/tcp_receiver.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames of this many bytes or a little more are sent per iteration.
constexpr std::size_t kChunkBytes = 1 << 20;

// Builds one frame with type byte 4 holding recordsPerFrame records of 7 payload bytes each, then
// repeats it until the chunk reaches kChunkBytes. The last copy can cross the limit, so frames =
// ceil(kChunkBytes / frame size); for example, a 100-byte frame gives 10,486 frames and 1,048,600
// bytes.
Bytes Chunk(int recordsPerFrame, std::size_t& frames) {
    FrameWriter writer(4);
    for (int i = 0; i < recordsPerFrame; ++i)
        writer.U16(static_cast<std::uint16_t>(i)).U16(1000).U16(2000).U8(64);
    const Bytes frame = writer.Finish();
    Bytes chunk;
    // The out-parameter is reset here, so its value on entry does not matter.
    for (frames = 0; chunk.size() < kChunkBytes; ++frames)
        chunk.insert(chunk.end(), frame.begin(), frame.end());
    return chunk;
}

// Tries ports upward from a start that depends on the process id, returning the first that binds;
// it has no upper limit and keeps looping while binds fail.
int FreePort() {
    for (int port = 21000 + ::getpid() % 5000;; ++port) {
        SocketFailure failure;
        if (OpenBoundSocket(SOCK_STREAM, port, failure).IsOpen())
            return port;
    }
}

// Retries with a new socket every millisecond until the connect succeeds, so it also waits for a
// listener that is not accepting yet; it never gives up.
SocketHandle Connect(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    for (;;) {
        SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0)
            return socket;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Loops over partial sends; on an error or a zero-byte send it returns without reporting, and the
// caller's wait would then never finish.
void SendAll(const SocketHandle& socket, const Bytes& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(socket.Get(), bytes.data() + done, bytes.size() - done, 0);
        if (sent <= 0)
            return;
        done += static_cast<std::size_t>(sent);
    }
}

// Spins with yield; the acquire load pairs with the release increments of the sink and the reader
// thread.
void WaitFor(const std::atomic<std::size_t>& counter, std::size_t target) {
    while (counter.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

// Ignores the bytes and only counts whole frames handed over by the receiver.
class CountingSink : public MessageSink {
public:
    void Enqueue(const std::uint8_t*, std::size_t) override {
        frames.fetch_add(1, std::memory_order_release);
    }
    std::atomic<std::size_t> frames = 0;
};

void BM_ReceiverIngest(benchmark::State& state) {
    std::size_t framesPerChunk = 0;
    const Bytes chunk = Chunk(static_cast<int>(state.range(0)), framesPerChunk);
    CountingSink sink;
    TcpServer server;
    const int port = FreePort();
    ThreadFailure failure;
    TcpReceiver receiver(server, sink, port, failure);
    receiver.Start();
    SocketHandle peer = Connect(port);
    std::size_t expected = 0;
    // Expected is cumulative because the sink's counter is never reset. Each timed iteration
    // therefore lasts until every frame of this chunk has been handed to the sink.
    for (auto _ : state) {
        SendAll(peer, chunk);
        expected += framesPerChunk;
        WaitFor(sink.frames, expected);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * chunk.size()));
    state.SetItemsProcessed(std::int64_t(state.iterations() * framesPerChunk));
    // Closes the client side before stopping the receiver.
    peer.Reset();
    receiver.Stop();
}

// The same bytes read by a plain loop into a 64 KiB buffer, counting them.
void BM_RawSocketIngest(benchmark::State& state) {
    std::size_t framesPerChunk = 0;
    const Bytes chunk = Chunk(static_cast<int>(state.range(0)), framesPerChunk);
    const int port = FreePort();
    SocketFailure failure;
    SocketHandle listening = OpenBoundSocket(SOCK_STREAM, port, failure);
    std::atomic<std::size_t> received = 0;
    // Accepts the single connection and counts bytes until recv returns 0 or an error.
    std::thread reader([&] {
        SocketHandle connection(::accept(listening.Get(), nullptr, nullptr));
        std::vector<std::uint8_t> buffer(1 << 16);
        for (ssize_t got; (got = ::recv(connection.Get(), buffer.data(), buffer.size(), 0)) > 0;)
            received.fetch_add(std::size_t(got), std::memory_order_release);
    });
    SocketHandle peer = Connect(port);
    std::size_t expected = 0;
    for (auto _ : state) {
        SendAll(peer, chunk);
        // Waits for bytes rather than frames, since this reader does no framing.
        expected += chunk.size();
        WaitFor(received, expected);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * chunk.size()));
    state.SetItemsProcessed(std::int64_t(state.iterations() * framesPerChunk));
    // Closing the peer makes the reader's recv return 0, which ends its loop; the join would
    // otherwise block forever.
    peer.Reset();
    reader.join();
}

// The work runs on other threads, so real time is measured instead of the main thread's CPU time.
BENCHMARK(BM_ReceiverIngest)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK(BM_RawSocketIngest)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();

} // namespace
