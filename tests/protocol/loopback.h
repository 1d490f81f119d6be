#pragma once

#include "collecting_sink.h"
#include "protocol/socket_handle.h"

#include <chrono>
#include <functional>
#include <optional>

// The peer's side of the network tests, on the loopback interface.

using namespace std::chrono_literals;

// Polls the condition until it holds or the time is up; whether it holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);

// A base port from which `count` consecutive TCP ports and the same UDP ports are free now,
// chosen at random below the ephemeral range so that tests running at once rarely meet.
int FreePorts(int count);

// A socket that holds the port (a TCP listener, or a bound UDP socket) so nobody else gets it.
SocketHandle OccupyTcp(int port);
SocketHandle OccupyUdp(int port);

// Connects to the port on 127.0.0.1, retrying while nobody listens yet; empty when time is up.
SocketHandle Connect(int port, std::chrono::milliseconds timeout = 5s);
bool SendBytes(const SocketHandle& socket, const Bytes& bytes);
// Whether the peer closes the connection (end of stream or reset) within the time.
bool ClosedByPeer(const SocketHandle& socket, std::chrono::milliseconds timeout = 5s);

// A UDP socket on an ephemeral port that sends datagrams to 127.0.0.1 and reads the replies.
class UdpClient {
public:
    UdpClient();
    bool Send(int port, const Bytes& datagram);
    // The next datagram received within the time, or nothing.
    std::optional<Bytes> Receive(std::chrono::milliseconds timeout = 2s);

private:
    SocketHandle socket_;
};
