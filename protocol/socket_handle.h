#pragma once

#include <string>

struct sockaddr_in;

// Owns one socket descriptor and closes it when replaced or destroyed.
class SocketHandle {
public:
    SocketHandle() = default;
    explicit SocketHandle(int fd) : fd_(fd) {}
    SocketHandle(SocketHandle&& other) noexcept : fd_(other.Release()) {}
    SocketHandle& operator=(SocketHandle&& other) noexcept;
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    ~SocketHandle() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives up ownership without closing.
    int Release();
    // Closes the descriptor held, if any.
    void Reset();
    // Wakes every thread blocked in accept, receive or send on the descriptor (they return at
    // once, as if the peer had gone) without closing it: the owning thread closes it later.
    void Shutdown() const;

private:
    int fd_ = -1;
};

// What kept OpenBoundSocket from giving a socket.
enum class SocketFailure { None, Create, Bind };

// A new IPv4 socket of the given type (SOCK_STREAM or SOCK_DGRAM) bound to every local address
// on the port; a stream socket is set to reuse the address and listens with a queue of 5.
// An empty handle on failure, with the reason in `failure`.
SocketHandle OpenBoundSocket(int type, int port, SocketFailure& failure);

// "address:port" of an IPv4 socket address.
std::string AddressText(const sockaddr_in& address);
