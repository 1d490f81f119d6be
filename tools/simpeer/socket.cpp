/*
 * Wraps POSIX sockets for the peer tool. Socket owns one descriptor and passes it on by move.
 * Endpoint holds an IPv4 address, which Resolve and ParseHostPort fill from text; ParseHostPort
 * splits at the last colon and checks the port with ParseNumber before resolving the host.
 * PeerLink carries bytes over a connected socket and turns every send or receive failure into a
 * closed flag that stays set, so callers check the results of SendAll and Receive rather than
 * errno or signals.
 */
#include "tools/simpeer/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace simpeer {

// Close first gives up what this object held. The self check keeps a self-move from closing the
// descriptor it would then keep.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

// Gives up ownership without closing; the caller now answers for the returned descriptor, which is
// -1 when none was held.
int Socket::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// Resetting to -1 makes a second Close, or the destructor after an explicit Close, do nothing.
void Socket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string Endpoint::ToString() const {
    return Host() + ":" + std::to_string(Port());
}

std::string Endpoint::Host() const {
    // INET_ADDRSTRLEN fits the longest dotted IPv4 text and its terminator.
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

std::uint16_t Endpoint::Port() const {
    return ntohs(address.sin_port);
}

std::optional<Endpoint> Resolve(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // No service text is passed, so the port is set after the lookup. Only the first IPv4 result
    // is used.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    Endpoint endpoint;
    // Copied out before freeaddrinfo frees the list that ai_addr points into.
    endpoint.address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    endpoint.address.sin_port = htons(port);
    freeaddrinfo(found);
    return endpoint;
}

std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long low,
                                         unsigned long high) {
    // Refuses empty text, signs and spaces, which strtoul would otherwise read as 0 or accept. The
    // 18-digit cap keeps the value below 10^18.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    // For ParseHostPort, "65536" passes the digit check but fails here against the high bound of
    // 65535.
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<Endpoint> ParseHostPort(const std::string& text) {
    // The last colon splits host from port, so "host:80" gives host "host" and port 80. A leading
    // colon leaves no host and is refused.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    auto port = ParseNumber(text.substr(colon + 1), 1, 65535);
    if (!port) {
        return std::nullopt;
    }
    return Resolve(text.substr(0, colon), static_cast<std::uint16_t>(*port));
}

PeerLink::PeerLink(Socket socket) : socket_(std::move(socket)) {
    int one = 1;
    // Splits must reach the wire as sent; an error here (not a TCP socket) changes nothing.
    setsockopt(socket_.Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Loops because send may write only part of the data, and done tracks how much has gone. A signal
// interruption retries. Any other error, or a zero return, marks the link closed, and later calls
// return false without sending.
bool PeerLink::SendAll(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (!closed_ && done < size) {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE on this send.
        ssize_t sent = ::send(socket_.Fd(), data + done, size - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            closed_ = true;
            break;
        }
        done += static_cast<std::size_t>(sent);
    }
    return !closed_;
}

// A poll timeout or an interruption returns true with nothing appended, so callers tell silence
// from closure by the result, not by the size of into.
bool PeerLink::Receive(int timeoutMs, Bytes& into) {
    if (closed_) {
        return false;
    }
    pollfd watch{socket_.Fd(), POLLIN, 0};
    int ready = ::poll(&watch, 1, timeoutMs);
    if (ready <= 0) {
        return true; // nothing yet, or interrupted by a signal
    }
    std::uint8_t buffer[65536];
    // MSG_DONTWAIT keeps recv from blocking if the readiness poll reported has gone. At most 64
    // KiB arrive per call.
    ssize_t got = ::recv(socket_.Fd(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return true;
    }
    // Zero is an orderly end of stream, and any other error counts as a reset. Both close the link
    // for good.
    if (got <= 0) {
        closed_ = true;
        return false;
    }
    into.insert(into.end(), buffer, buffer + got);
    return true;
}

// Half-closes: receiving still works, so the other side's remaining bytes can still be read.
void PeerLink::ShutdownSending() {
    if (!closed_) {
        ::shutdown(socket_.Fd(), SHUT_WR);
    }
}

} // namespace simpeer
