#pragma once

#include "protocol/tcp_receiver.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"
#include "protocol/udp_responder.h"
#include "protocol/udp_socket.h"

#include <atomic>
#include <chrono>
#include <memory>

class MessageSink;

// The application's network: the TCP server and the UDP socket, and the two threads that serve
// them. The application calls StartNetwork from its run call, checks QuitRequested and
// RaiseThreadFailure every frame, and stops the threads before it destroys the sink they feed.
class NetworkEndpoints {
public:
    // The port the viewers answer discovery on, and the first TCP port they try.
    static constexpr int kDiscoveryPort = 5555;
    static constexpr int kFirstTcpPort = 123;

    enum class StartResult {
        Started,
        // No TCP port from the first one up to 65535 could be listened on: "Cannot find a free
        // TCP port!" has been printed and the program runs on without network.
        NoFreeTcpPort,
        // The UDP port cannot be bound; nothing was printed and no thread runs.
        UdpPortUnavailable,
        // The system could not start a thread (no memory for its stack, or no thread left); the
        // port search stops there, nothing was printed and no thread runs.
        ThreadNotStarted,
    };

    NetworkEndpoints(MessageSink& sink, ScenarioNameSource scenarioName,
                     std::chrono::milliseconds retryPause = std::chrono::seconds(1));
    NetworkEndpoints(const NetworkEndpoints&) = delete;
    NetworkEndpoints& operator=(const NetworkEndpoints&) = delete;
    ~NetworkEndpoints();

    // Listens on the first TCP port from firstTcpPort upward that can be listened on and starts
    // the TCP receiver on it, then binds the UDP port and starts the UDP responder, which
    // announces that TCP port. Each thread is handed the socket bound here, so no other program
    // can take a port between the search and the thread. Ports below 1024 need privilege on
    // Linux, so an unprivileged user's search ends on the first port it may bind.
    StartResult StartNetwork(int udpPort, int firstTcpPort);
    // Stops both threads (UDP first, so no reply names a port that is closing) and closes both
    // endpoints. Safe to call more than once.
    void Stop();

    TcpServer& GetTcpServer() { return tcpServer_; }
    // The TCP port the receiver listens on, or -1 while none runs.
    int GetTcpPort() const { return tcpReceiver_ ? tcpReceiver_->GetPort() : -1; }
    // Set by a network thread that needs the program to end (a missing configuration key, its
    // line printed); the main thread checks it every frame and ends the program as a fatal end.
    bool QuitRequested() const { return quitRequested_.load(); }
    // Throws, on the calling thread, the allocation failure that ended a network thread; nothing
    // while neither has failed. The main thread calls it every frame, under the program's
    // handler.
    void RaiseThreadFailure() { threadFailure_.Raise(); }

private:
    enum class EndpointStart { Started, PortUnavailable, ThreadNotStarted };

    // Starts the TCP receiver on a socket listening on the port.
    EndpointStart StartTcp(int port);
    // Starts the UDP responder on a socket bound to the UDP port; it announces the TCP port.
    EndpointStart StartUdp(int udpPort, int tcpPort);

    MessageSink& sink_;
    ScenarioNameSource scenarioName_;
    std::chrono::milliseconds retryPause_;
    std::atomic<bool> quitRequested_ = false;
    ThreadFailure threadFailure_;
    TcpServer tcpServer_;
    UdpSocket udpSocket_;
    std::unique_ptr<TcpReceiver> tcpReceiver_;
    std::unique_ptr<UdpResponder> udpResponder_;
};
