#include "protocol/tcp_server.h"

#include "base/print_error.h"
#include "protocol/frame_limits.h"
#include "protocol/message_header.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Every read offers the socket at least this much room, so that a stream of small frames costs
// few system calls.
constexpr std::size_t kReadSize = std::size_t{64} << 10;
// The first receive buffer: room for two reads, so that the unread end of one rarely has to move;
// a frame that fits in it never grows it.
constexpr std::size_t kInitialBufferSize = 2 * kReadSize;
// A grown buffer is given back after this many frames in a row that each fitted in the first
// size: enough that traffic mixing large and small frames keeps its room.
constexpr std::size_t kFramesBeforeShrinking = 256;

} // namespace

TcpServer::~TcpServer() {
    Close();
}

bool TcpServer::Bind(int port) {
    SocketFailure failure;
    SocketHandle listening = OpenBoundSocket(SOCK_STREAM, port, failure);
    if (!listening.IsOpen())
        return false;
    std::lock_guard lock(connectionMutex_);
    connection_.Reset();
    remoteName_.clear();
    connected_ = false;
    listening_ = std::move(listening);
    port_ = port;
    return true;
}

bool TcpServer::Listen(int port) {
    int listeningFd = -1;
    {
        std::lock_guard lock(connectionMutex_);
        // The listening socket stays open from one peer to the next: a peer that connects while
        // the last one is leaving waits in its queue instead of being reset with it.
        connection_.Reset();
        remoteName_.clear();
        connected_ = false;
        if (interrupted_)
            return false;
        if (port != port_)
            listening_.Reset();
        port_ = port;
        if (!listening_.IsOpen()) {
            SocketFailure failure;
            listening_ = OpenBoundSocket(SOCK_STREAM, port, failure);
            if (!listening_.IsOpen()) {
                if (failure == SocketFailure::Create)
                    ReportError("Cannot create TCP socket!");
                else
                    ReportError("Cannot bind to port " + std::to_string(port) + "!");
                return false;
            }
        }
        listeningFd = listening_.Get();
    }

    // The listening socket is only closed by this thread, so accept may wait on it unlocked;
    // Interrupt shuts it down to wake the wait.
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    int accepted = -1;
    do {
        accepted =
            ::accept4(listeningFd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    SocketHandle connection(accepted);

    std::lock_guard lock(connectionMutex_);
    if (interrupted_)
        return false;
    if (!connection.IsOpen()) {
        ReportError("Cannot accept connection on port " + std::to_string(port) + "!");
        // Listen afresh next time, in case the socket itself went bad.
        listening_.Reset();
        return false;
    }
    connection_ = std::move(connection);
    Discard();
    remoteName_ = AddressText(peer);
    connected_ = true;
    lastError_.clear();
    return true;
}

void TcpServer::Close() {
    std::lock_guard lock(connectionMutex_);
    connection_.Reset();
    listening_.Reset();
    remoteName_.clear();
    connected_ = false;
}

bool TcpServer::IsConnected() {
    std::lock_guard lock(connectionMutex_);
    if (!connected_ || !connection_.IsOpen() || !listening_.IsOpen())
        return false;
    // A peer that has closed its side reads as end of stream before the receiver has noticed.
    char probe = 0;
    const ssize_t n = ::recv(connection_.Get(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return true;
    if (n == 0)
        return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

std::string TcpServer::RemoteName() {
    std::lock_guard lock(connectionMutex_);
    return remoteName_;
}

bool TcpServer::SendAll(const std::uint8_t* bytes, std::size_t n) {
    std::lock_guard lock(connectionMutex_);
    if (!connection_.IsOpen())
        return false;
    std::size_t done = 0;
    while (done < n) {
        // MSG_NOSIGNAL: a peer that has gone must fail the send, not kill the program.
        const ssize_t sent = ::send(connection_.Get(), bytes + done, n - done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void TcpServer::Interrupt() {
    std::lock_guard lock(connectionMutex_);
    interrupted_ = true;
    listening_.Shutdown();
    connection_.Shutdown();
}

void TcpServer::Resume() {
    std::lock_guard lock(connectionMutex_);
    interrupted_ = false;
}

void TcpServer::ReportError(const std::string& line) {
    // A port that stays taken fails every retry the same way: say so once.
    if (line == lastError_)
        return;
    lastError_ = line;
    PrintError(line.c_str());
}

void TcpServer::MakeRoom(std::size_t n) {
    const std::size_t unread = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
        begin_ = 0;
        end_ = unread;
    }
    if (capacity_ - end_ >= std::min(kReadSize, n - unread))
        return;
    // The announced length is not trusted: the buffer grows (doubling) only when the bytes that
    // arrived fill more than all but one read of it, so a peer that announces a long frame and
    // sends little costs little. A frame that fits is read into whatever room is left.
    const std::size_t bigger = capacity_ * 2;
    auto grown = std::make_unique<std::uint8_t[]>(bigger);
    std::memcpy(grown.get(), buffer_.get(), unread);
    buffer_ = std::move(grown);
    capacity_ = bigger;
}

void TcpServer::EndConnection() {
    Discard();
    smallFrames_ = 0;
    if (capacity_ > kInitialBufferSize)
        Shrink();
}

void TcpServer::Shrink() {
    const std::size_t unread = end_ - begin_;
    auto fresh = std::make_unique<std::uint8_t[]>(kInitialBufferSize);
    std::memcpy(fresh.get(), buffer_.get() + begin_, unread);
    buffer_ = std::move(fresh);
    capacity_ = kInitialBufferSize;
    begin_ = 0;
    end_ = unread;
}

bool TcpServer::Fill(int fd, std::size_t n) {
    while (end_ - begin_ < n) {
        if (capacity_ - end_ < kReadSize)
            MakeRoom(n);
        const ssize_t got = ::recv(fd, buffer_.get() + end_, capacity_ - end_, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool TcpServer::ReceiveMessage(const std::uint8_t*& bytes, std::size_t& size) {
    int fd = -1;
    {
        std::lock_guard lock(connectionMutex_);
        if (!interrupted_ && connection_.IsOpen())
            fd = connection_.Get();
    }
    if (fd < 0) {
        EndConnection();
        return false;
    }
    if (!buffer_) {
        buffer_ = std::make_unique<std::uint8_t[]>(kInitialBufferSize);
        capacity_ = kInitialBufferSize;
    }
    if (begin_ == end_)
        Discard();
    // The unread bytes hold less than one frame whenever the socket is read, so they fit by then.
    if (smallFrames_ >= kFramesBeforeShrinking && capacity_ > kInitialBufferSize &&
        end_ - begin_ <= kInitialBufferSize)
        Shrink();
    if (!Fill(fd, MessageHeader::kSize)) {
        EndConnection();
        return false;
    }
    const std::uint64_t total =
        std::uint64_t{MessageHeader::Read(buffer_.get() + begin_).payloadLength} +
        MessageHeader::kSize;
    if (total > kMaxFrameLength) {
        PrintError(("Message too long (" + std::to_string(total) + " bytes)!").c_str());
        EndConnection();
        return false;
    }
    if (!Fill(fd, static_cast<std::size_t>(total))) {
        EndConnection();
        return false;
    }
    bytes = buffer_.get() + begin_;
    size = static_cast<std::size_t>(total);
    begin_ += size;
    smallFrames_ = size <= kInitialBufferSize ? smallFrames_ + 1 : 0;
    return true;
}
