/*
 * Loopback helpers for socket tests. FreePorts finds a block of ports where both a TCP and a UDP
 * socket can be bound. Connect retries a TCP connection until a deadline, and SendBytes and
 * ClosedByPeer handle the stream side. UdpClient sends datagrams to a loopback port and waits for
 * replies.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>

namespace {

// IPv4 loopback with the port in network byte order.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A timeout and a poll error both give false.
bool Readable(int fd, std::chrono::milliseconds timeout) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

} // namespace

// The condition is tested at least once even with a zero timeout, then again every 2 ms until it
// holds or the deadline has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Picks a random base in [20000, 32000 - count], so the whole block stays below 32000. For count 3
// the base is at most 31997, which gives ports 31997 to 31999. It returns the first base whose
// every port binds for both TCP and UDP, and keeps trying until one does.
int FreePorts(int count) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(20000, 32000 - count);
    for (;;) {
        const int base = pick(random);
        bool free = true;
        for (int port = base; free && port < base + count; ++port) {
            SocketFailure failure;
            free = OpenBoundSocket(SOCK_STREAM, port, failure).IsOpen() &&
                   OpenBoundSocket(SOCK_DGRAM, port, failure).IsOpen();
        }
        if (free)
            return base;
    }
}

// Bind errors are dropped, so a failure shows only as a handle that is not open.
SocketHandle OccupyTcp(int port) {
    SocketFailure failure;
    return OpenBoundSocket(SOCK_STREAM, port, failure);
}

SocketHandle OccupyUdp(int port) {
    SocketFailure failure;
    return OpenBoundSocket(SOCK_DGRAM, port, failure);
}

// Retries until the deadline, with a new socket for each try, because the listener may not be up
// yet. On timeout the default handle is returned.
SocketHandle Connect(int port, std::chrono::milliseconds timeout) {
    const sockaddr_in address = Loopback(port);
    SocketHandle connected;
    WaitUntil(
        [&] {
            SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                          sizeof address) != 0)
                return false;
            int on = 1;
            ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            connected = std::move(socket);
            return true;
        },
        timeout);
    return connected;
}

// Partial sends are looped until every byte is out. MSG_NOSIGNAL makes a closed peer give an error
// rather than SIGPIPE.
bool SendBytes(const SocketHandle& socket, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent =
            ::send(socket.Get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

// Waits in 50 ms slices. Received data is discarded, and only a recv of 0 (orderly close) or an
// error counts as closed.
bool ClosedByPeer(const SocketHandle& socket, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Readable(socket.Get(), 50ms))
            continue;
        if (::recv(socket.Get(), chunk, sizeof chunk, 0) <= 0)
            return true;
    }
    return false;
}

UdpClient::UdpClient() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
}

// True only when the whole datagram was sent in one call.
bool UdpClient::Send(int port, const Bytes& datagram) {
    const sockaddr_in address = Loopback(port);
    return ::sendto(socket_.Get(), datagram.data(), datagram.size(), 0,
                    reinterpret_cast<const sockaddr*>(&address),
                    sizeof address) == static_cast<ssize_t>(datagram.size());
}

std::optional<Bytes> UdpClient::Receive(std::chrono::milliseconds timeout) {
    if (!Readable(socket_.Get(), timeout))
        return std::nullopt;
    // 65536 bytes fits any UDP datagram, and the buffer is then cut down to the bytes received.
    Bytes datagram(65536);
    const ssize_t got = ::recv(socket_.Get(), datagram.data(), datagram.size(), 0);
    if (got < 0)
        return std::nullopt;
    datagram.resize(static_cast<std::size_t>(got));
    return datagram;
}
