/*
 * Owns, moves and closes socket descriptors, and opens bound IPv4 sockets, reporting the stage at
 * which opening stopped.
 */
#include "protocol/socket_handle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
    // A self-move must do nothing: Reset would close the descriptor and Release would then hand
    // back -1.
    if (this != &other) {
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

int SocketHandle::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void SocketHandle::Reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void SocketHandle::Shutdown() const {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
    }
}

SocketHandle OpenBoundSocket(int type, int port, SocketFailure& failure) {
    // The failure is set before each stage, so any early return leaves the stage that failed.
    failure = SocketFailure::Create;
    SocketHandle socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        return {};
    }
    failure = SocketFailure::Bind;
    if (type == SOCK_STREAM) {
        // Listening again on the same port right after a peer left must not wait for the old
        // connection's TIME_WAIT to pass.
        int on = 1;
        ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // An out-of-range port is refused before bind, as the cast above would have wrapped it, e.g.
    // 65536 to 0.
    if (port < 0 || port > 65535 ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The open descriptor is closed by `socket`'s destructor on each early return.
        return {};
    }
    if (type == SOCK_STREAM && ::listen(socket.Get(), 5) != 0) {
        return {};
    }
    failure = SocketFailure::None;
    return socket;
}

std::string AddressText(const sockaddr_in& address) {
    // Zeroed so the text stays empty if inet_ntop fails.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}
