#pragma once

#include "protocol/socket_handle.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The UDP endpoint that answers discovery requests. After start only the UDP responder thread
// uses it; the main thread may interrupt it to stop that thread.
class UdpSocket {
public:
    UdpSocket() = default;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket();

    // Binds a new socket to the port and keeps it, so that the port stays this socket's from
    // now on; false, printing nothing, when the port cannot be bound. Called before the
    // responder thread starts.
    bool Bind(int port);
    // Closes what is held and binds a new socket to the port. False, with an error line, when
    // the socket cannot be made or bound (a line is not repeated by consecutive failures), and
    // false without a line once Interrupt has been called.
    bool Open(int port);
    void Close();
    bool IsOpen();
    // Waits for one datagram and copies at most n bytes of it into the buffer (nothing else of
    // the buffer is touched). Its length (0 for an empty datagram, n for one of n bytes or more),
    // or -1 when no socket is open, the receive failed or the socket was interrupted.
    long Receive(std::uint8_t* buffer, std::size_t n);
    // Sends the bytes as one datagram to the sender of the last datagram received.
    bool SendAll(const std::uint8_t* bytes, std::size_t n);
    // The sender of the last datagram received as "address:port", empty before the first.
    std::string RemoteName();

    // Wakes a thread blocked in Receive and makes every later Open and Receive fail at once,
    // until Resume.
    void Interrupt();
    void Resume();

    int GetPort() const { return port_; }

private:
    void ReportError(const std::string& line);

    std::mutex mutex_;
    bool interrupted_ = false;
    int port_ = -1;
    SocketHandle socket_;
    sockaddr_in lastSender_{};
    bool hasSender_ = false;
    std::string lastError_;
};
