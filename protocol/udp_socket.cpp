/*
 * Wraps one datagram socket that the responder thread and the stopping thread share. A mutex
 * guards the handle, the interrupt flag and the last sender, but it is released while recvfrom
 * waits. Receive records each datagram's sender so that SendAll can reply to it. Interrupt sets a
 * flag and shuts the socket down, so a blocked receive returns and later calls fail until Resume.
 */
#include "protocol/udp_socket.h"

#include "base/print_error.h"

#include <sys/socket.h>

#include <cerrno>

UdpSocket::~UdpSocket() {
    Close();
}

bool UdpSocket::Bind(int port) {
    SocketFailure failure;
    SocketHandle bound = OpenBoundSocket(SOCK_DGRAM, port, failure);
    if (!bound.IsOpen())
        return false;
    std::lock_guard lock(mutex_);
    socket_ = std::move(bound);
    hasSender_ = false;
    port_ = port;
    return true;
}

bool UdpSocket::Open(int port) {
    std::lock_guard lock(mutex_);
    // The old socket goes first even when interrupted, so a failed Open leaves nothing open and no
    // sender to reply to.
    socket_.Reset();
    hasSender_ = false;
    if (interrupted_)
        return false;
    port_ = port;
    SocketFailure failure;
    socket_ = OpenBoundSocket(SOCK_DGRAM, port, failure);
    if (!socket_.IsOpen()) {
        if (failure == SocketFailure::Create)
            ReportError("Cannot create UDP socket!");
        else
            ReportError("Cannot bind to port " + std::to_string(port) + "!");
        return false;
    }
    // Success forgets the last error, so the same failure is printed again if it comes back later.
    lastError_.clear();
    return true;
}

void UdpSocket::Close() {
    std::lock_guard lock(mutex_);
    socket_.Reset();
    hasSender_ = false;
}

bool UdpSocket::IsOpen() {
    std::lock_guard lock(mutex_);
    return socket_.IsOpen();
}

long UdpSocket::Receive(std::uint8_t* buffer, std::size_t n) {
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        if (interrupted_ || !socket_.IsOpen())
            return -1;
        fd = socket_.Get();
    }
    // Only this thread closes the socket, so the wait runs unlocked; Interrupt shuts the socket
    // down to end it.
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    ssize_t got = -1;
    do {
        got = ::recvfrom(fd, buffer, n, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    } while (got < 0 && errno == EINTR);
    std::lock_guard lock(mutex_);
    // The flag is checked again after the wait: a receive ended by Interrupt's shutdown reports -1
    // rather than a zero length, and no sender is recorded.
    if (interrupted_ || got < 0)
        return -1;
    lastSender_ = sender;
    hasSender_ = true;
    return static_cast<long>(got);
}

bool UdpSocket::SendAll(const std::uint8_t* bytes, std::size_t n) {
    std::lock_guard lock(mutex_);
    if (!socket_.IsOpen() || !hasSender_)
        return false;
    const ssize_t sent =
        ::sendto(socket_.Get(), bytes, n, MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&lastSender_), sizeof lastSender_);
    // The datagram counts as sent only when every byte went out in one call.
    return sent >= 0 && static_cast<std::size_t>(sent) == n;
}

std::string UdpSocket::RemoteName() {
    std::lock_guard lock(mutex_);
    return hasSender_ ? AddressText(lastSender_) : std::string();
}

void UdpSocket::Interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    socket_.Shutdown();
}

void UdpSocket::Resume() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

void UdpSocket::ReportError(const std::string& line) {
    if (line == lastError_)
        return;
    lastError_ = line;
    PrintError(line.c_str());
}
