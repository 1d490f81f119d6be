#pragma once

#include "protocol/stop_signal.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

class ConfigReader;
class TcpServer;
class ThreadFailure;
class UdpSocket;

// The configured scenario name, read for every datagram; nullopt when the key is missing. It runs
// on the responder's thread, so it must neither end the program nor touch unguarded state.
using ScenarioNameSource = std::function<std::optional<std::string>()>;

// SCENARIO_NAME as the configuration holds it at each call; the reader must outlive the source.
ScenarioNameSource ScenarioNameFrom(const ConfigReader& config);

// The UDP responder thread: answers each discovery request for this scenario with the TCP port,
// unless a peer is already connected. It serves the socket as it finds it, bound or not: an open
// socket is ready at once ("UDP ready."), a closed one is opened on the UDP port first.
class UdpResponder {
public:
    // When the scenario name is missing the responder prints the missing-key line, calls
    // requestQuit (the main thread then ends the program with exit code 1) and answers no more.
    // An allocation that fails in the thread ends it, kept in `failure` for the main thread.
    // A bind that failed is tried again after the retry pause.
    UdpResponder(UdpSocket& socket, TcpServer& server, int udpPort, int tcpPort,
                 ScenarioNameSource scenarioName, std::function<void()> requestQuit,
                 ThreadFailure& failure,
                 std::chrono::milliseconds retryPause = std::chrono::seconds(1));
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;
    ~UdpResponder();

    // Starts the thread; false when the system cannot start one.
    bool Start();
    // Asks the thread to end, wakes it wherever it waits and joins it.
    void Stop();

private:
    void Run();
    // The thread's loop; it ends when the thread is asked to stop, when the scenario name is
    // missing, or by an exception.
    void Serve();
    // Answers one datagram; false when the responder must stop (the scenario name is missing).
    bool Answer(const std::uint8_t* datagram, std::size_t length);

    UdpSocket& socket_;
    TcpServer& server_;
    int udpPort_;
    int tcpPort_;
    ScenarioNameSource scenarioName_;
    std::function<void()> requestQuit_;
    ThreadFailure& failure_;
    std::chrono::milliseconds retryPause_;
    StopSignal stop_;
    std::thread thread_;
};
