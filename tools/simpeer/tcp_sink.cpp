/*
 * Runs a TCP sink that takes one connection. RunSink binds and listens, waits for one peer, then
 * reads until end of stream or a stop request. Each chunk goes to FrameCounter, which follows the
 * 5-byte headers to count whole frames without storing any payload. WaitReadable polls in 100 ms
 * slices, so a stop signal ends any wait within about that time. At the end it prints bytes,
 * frames and the rate.
 */
#include "tools/simpeer/tcp_sink.h"

#include "tools/simpeer/socket.h"
#include "tools/simpeer/stop.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace simpeer {

namespace {

// Follows frame boundaries through the stream without keeping any payload.
class FrameCounter {
public:
    // Each byte goes either to the payload still owed by the current frame or to the next header,
    // so a header or payload may be split across calls. Example: for a header announcing 5 payload
    // bytes, chunks of 3 and then 7 bytes work like this: the first three bytes fill part of
    // header_, the next two complete it, and the last five count one frame.
    void Feed(const std::uint8_t* bytes, std::size_t size) {
        std::size_t used = 0;
        while (used < size) {
            if (payloadLeft_ > 0) {
                std::size_t skip =
                    static_cast<std::size_t>(std::min<std::uint64_t>(payloadLeft_, size - used));
                payloadLeft_ -= skip;
                used += skip;
                if (payloadLeft_ == 0) {
                    ++frames_;
                }
                continue;
            }
            header_[headerBytes_++] = bytes[used++];
            if (headerBytes_ == 5) {
                headerBytes_ = 0;
                // The payload length is bytes 1 to 4, little-endian; byte 0 is the frame type and
                // is not used. A zero length completes the frame at once, since the payload branch
                // will never count it.
                payloadLeft_ = static_cast<std::uint64_t>(header_[1]) | header_[2] << 8 |
                               header_[3] << 16 | static_cast<std::uint64_t>(header_[4]) << 24;
                if (payloadLeft_ == 0) {
                    ++frames_;
                }
            }
        }
    }
    std::uint64_t Frames() const { return frames_; }

private:
    std::uint8_t header_[5] = {};
    int headerBytes_ = 0;
    std::uint64_t payloadLeft_ = 0;
    std::uint64_t frames_ = 0;
};

// Waits for the descriptor to be readable; false when a stop was asked for first.
bool WaitReadable(int fd) {
    // A stop request is checked between 100 ms polls. A poll error or signal interruption just
    // loops again.
    while (!StopRequested()) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, 100) > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int RunSink(std::uint16_t port, Console console) {
    Socket listener(::socket(AF_INET, SOCK_STREAM, 0));
    int one = 1;
    // SO_REUSEADDR lets the port be bound again right after an earlier run left connections in
    // TIME_WAIT.
    setsockopt(listener.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // Any failing step ends the run with exit code 2. getsockname reads back the bound port, which
    // is how port 0 reports the free port the system chose. A backlog of 1 is enough, since only
    // one connection is taken.
    if (!listener.IsOpen() ||
        ::bind(listener.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.Fd(), 1) != 0 ||
        ::getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        console.err << "simpeer: cannot listen on port " << port << ": " << std::strerror(errno)
                    << "\n";
        return 2;
    }
    console.out << "Sink listening on port " << ntohs(address.sin_port) << "." << std::endl;
    // Waiting here rather than blocking in accept lets Ctrl-C stop a sink that nobody connects to.
    if (!WaitReadable(listener.Fd())) {
        console.out << "Stopped." << std::endl;
        return 0;
    }
    Endpoint peer;
    socklen_t peerLength = sizeof peer.address;
    // Only this connection is served; the listener stays open until return, but no further accept
    // happens.
    Socket connection(
        ::accept(listener.Fd(), reinterpret_cast<sockaddr*>(&peer.address), &peerLength));
    if (!connection.IsOpen()) {
        console.err << "simpeer: accept failed: " << std::strerror(errno) << "\n";
        return 2;
    }
    console.out << "Sink connected to " << peer.ToString() << "." << std::endl;

    const auto start = std::chrono::steady_clock::now();
    // The 1 MiB buffer takes large chunks per recv. Frames may span chunks, which FrameCounter
    // handles.
    std::vector<std::uint8_t> buffer(1 << 20);
    std::uint64_t total = 0;
    FrameCounter frames;
    while (WaitReadable(connection.Fd())) {
        ssize_t got = ::recv(connection.Fd(), buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the peer's end of stream. Other errors also end the read, and the totals are
        // still printed.
        if (got <= 0) {
            break;
        }
        total += static_cast<std::uint64_t>(got);
        frames.Feed(buffer.data(), static_cast<std::size_t>(got));
    }
    // Time counts from the connection onward, so waiting for a peer is excluded, and an elapsed
    // time of 0 prints a rate of 0. Example: 104857600 bytes in 2.000 s prints 50.0 MiB/s.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[160];
    std::snprintf(
        line, sizeof line, "Sink received %llu bytes, %llu frames in %.3f s (%.1f MiB/s).",
        static_cast<unsigned long long>(total), static_cast<unsigned long long>(frames.Frames()),
        seconds, seconds > 0 ? total / seconds / (1024.0 * 1024.0) : 0.0);
    console.out << line << std::endl;
    return 0;
}

} // namespace simpeer
