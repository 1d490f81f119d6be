#pragma once

#include "tools/simpeer/wire.h"

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

namespace simpeer {

// An owned socket descriptor, closed when the object goes.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(other.Release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();
    void Close();

private:
    int fd_ = -1;
};

// An IPv4 address and port.
struct Endpoint {
    sockaddr_in address{};

    std::string ToString() const; // "127.0.0.1:123"
    std::string Host() const;     // "127.0.0.1"
    std::uint16_t Port() const;
};

// Resolves a host name or dotted address to IPv4; none when it cannot be.
std::optional<Endpoint> Resolve(const std::string& host, std::uint16_t port);
// "HOST:PORT" with a port from 1 to 65535.
std::optional<Endpoint> ParseHostPort(const std::string& text);
// A whole number in [low, high] written with decimal digits only.
std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long low,
                                         unsigned long high);

// The stream to or from the other side; every failure of the other side shows as Closed, never
// as a signal or an exception.
class PeerLink {
public:
    explicit PeerLink(Socket socket);

    // Sends every byte; false when the other side has gone.
    bool SendAll(const std::uint8_t* data, std::size_t size);
    // Waits up to timeoutMs for bytes and appends what has arrived; false once the other side
    // has closed (or reset) the connection.
    bool Receive(int timeoutMs, Bytes& into);
    // No more bytes from us; the other side reads end of stream.
    void ShutdownSending();
    bool IsClosed() const { return closed_; }

private:
    Socket socket_;
    bool closed_ = false;
};

} // namespace simpeer
