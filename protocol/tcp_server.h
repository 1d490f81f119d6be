#pragma once

#include "protocol/socket_handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The TCP endpoint the simulation connects to: listens on a port, accepts one peer at a time,
// reads its framed messages and sends selection messages back.
//
// Three threads use it. The TCP receiver thread alone listens, accepts, closes and receives; the
// main thread sends; the UDP responder asks whether a peer is connected. One connection mutex
// guards the close-and-replace of the sockets, the sends and that question, and is never held
// while a thread waits in accept or receive. Callers that hold the object table's lock may take
// it (a selection sent while messages are processed), so nothing here ever takes that lock.
class TcpServer {
public:
    TcpServer() = default;
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;
    ~TcpServer();

    // Makes a socket listening on the port and keeps it for the next Listen on that port, so
    // that the port stays this server's from now on; false, printing nothing, when the port
    // cannot be listened on. Called before the receiver thread starts.
    bool Bind(int port);
    // Closes the connection, listens on the port (keeping the listening socket of Bind or of an
    // earlier call on the same port) and blocks until a peer connects. False, with an error line,
    // when the socket cannot be made or bound or accept fails; false without a line once Interrupt
    // has been called. An error line is not repeated by consecutive failures.
    bool Listen(int port);
    // Closes the connection and the listening socket.
    void Close();
    // Whether a peer is connected and has not closed its side.
    bool IsConnected();
    // The connected peer as "address:port", empty without one.
    std::string RemoteName();
    // Reads one whole frame from the peer. The bytes (from the type byte on, size = payload
    // length + 5) stay valid until the next call. False when there is no peer, the peer closed,
    // a read failed, or the frame is longer than the frame cap ("Message too long" error line);
    // a frame of which only part arrived is dropped. Only the TCP receiver thread calls it.
    bool ReceiveMessage(const std::uint8_t*& bytes, std::size_t& size);
    // Sends all n bytes to the peer; false without a peer or when a send fails.
    bool SendAll(const std::uint8_t* bytes, std::size_t n);

    // Wakes a thread blocked in Listen or ReceiveMessage, and makes every later Listen and
    // ReceiveMessage fail at once, until Resume.
    void Interrupt();
    void Resume();

    int GetPort() const { return port_; }
    // Bytes the receive buffer holds room for now; asked only where no receiver thread runs.
    std::size_t ReceiveBufferSize() const { return capacity_; }

private:
    void ReportError(const std::string& line);
    // Receives until the buffer holds at least n unread bytes; false when the peer closed or a
    // read failed.
    bool Fill(int fd, std::size_t n);
    // Moves the unread bytes to the start of the buffer, and grows it when that leaves less room
    // than one read takes and than the rest of a frame of n bytes needs.
    void MakeRoom(std::size_t n);
    // Forgets every unread byte (the rest of a connection that ended).
    void Discard() { begin_ = end_ = 0; }
    // Forgets every unread byte and gives a grown buffer's memory back.
    void EndConnection();
    // Puts the unread bytes into a buffer of the first size, freeing the grown one.
    void Shrink();

    std::mutex connectionMutex_;
    bool connected_ = false;
    bool interrupted_ = false;
    int port_ = -1;
    SocketHandle listening_;
    SocketHandle connection_;
    std::string remoteName_;
    std::string lastError_;

    // The receive buffer, used by the receiver thread alone: bytes [begin_, end_) have been
    // received and not handed out yet. It takes whatever the socket holds, several frames and at
    // least 64 KiB of room at a time (less only for the rest of a frame that fits), and grows
    // only when a frame needs more room. A grown buffer goes back to the first size when the
    // connection ends, or once a long enough run of frames has each fitted in that size: one huge
    // frame does not keep its memory for the session.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Frames in a row, up to the last one handed out, that each fitted in the first size.
    std::size_t smallFrames_ = 0;
};
