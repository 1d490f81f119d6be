/*
 * Runs the discovery thread. Each datagram is checked against the request text built from the
 * scenario name, and a match is answered with the TCP port unless a peer is already connected. A
 * failed receive means the socket is closed or broken, so the loop opens it again on the UDP port
 * and pauses when that fails. Start and Stop bracket the thread in the same order as the TCP
 * receiver: resume before starting, interrupt to wake, join, then close.
 */
#include "protocol/udp_responder.h"

#include "base/config_reader.h"
#include "base/print_error.h"
#include "protocol/discovery.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"
#include "protocol/udp_socket.h"

#include <array>
#include <cstdio>
#include <new>
#include <system_error>

ScenarioNameSource ScenarioNameFrom(const ConfigReader& config) {
    // The lambda holds a reference to the reader and looks the key up on every call, so the name
    // is read afresh for each datagram.
    return [&config]() -> std::optional<std::string> {
        if (const char* name = config.Find("SCENARIO_NAME"))
            return name;
        return std::nullopt;
    };
}

UdpResponder::UdpResponder(UdpSocket& socket, TcpServer& server, int udpPort, int tcpPort,
                           ScenarioNameSource scenarioName, std::function<void()> requestQuit,
                           ThreadFailure& failure, std::chrono::milliseconds retryPause)
    : socket_(socket), server_(server), udpPort_(udpPort), tcpPort_(tcpPort),
      scenarioName_(std::move(scenarioName)), requestQuit_(std::move(requestQuit)),
      failure_(failure), retryPause_(retryPause) {
}

UdpResponder::~UdpResponder() {
    Stop();
}

bool UdpResponder::Start() {
    if (thread_.joinable())
        return false;
    stop_.Clear();
    socket_.Resume();
    try {
        thread_ = std::thread(&UdpResponder::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void UdpResponder::Stop() {
    if (!thread_.joinable())
        return;
    stop_.Raise();
    socket_.Interrupt();
    thread_.join();
    socket_.Close();
}

void UdpResponder::Run() {
    try {
        Serve();
    } catch (const std::bad_alloc&) {
        failure_.Keep(std::current_exception());
    }
}

void UdpResponder::Serve() {
    // One byte more than the largest request, so that a longer datagram shows as too long
    // instead of passing cut to size.
    std::array<std::uint8_t, kMaxDiscoveryDatagram + 1> datagram;
    // A socket bound before the start is served from the first pass.
    if (socket_.IsOpen())
        std::printf("UDP ready.\n");
    while (!stop_.IsRaised()) {
        const long length = socket_.Receive(datagram.data(), datagram.size());
        if (length < 0) {
            // An interrupted socket also fails Receive; checking the stop first skips reopening
            // the port on the way out.
            if (stop_.IsRaised())
                break;
            if (socket_.Open(udpPort_))
                std::printf("UDP ready.\n");
            else
                stop_.WaitFor(retryPause_);
            continue;
        }
        // An empty datagram is no request and no failure of the socket.
        if (length == 0 || stop_.IsRaised())
            continue;
        if (!Answer(datagram.data(), static_cast<std::size_t>(length)))
            break;
    }
}

bool UdpResponder::Answer(const std::uint8_t* datagram, std::size_t length) {
    const std::optional<std::string> scenario = scenarioName_();
    // A missing name ends the responder for good: it asks the main thread to quit, and Serve
    // leaves its loop on the false.
    if (!scenario) {
        PrintError("Config parameter \"%s\" not found!", "SCENARIO_NAME");
        requestQuit_();
        return false;
    }
    if (!IsDiscoveryRequest(datagram, length, DiscoveryRequestText(*scenario)))
        return true;
    std::printf("UDP request received.\n");
    // One peer at a time: while the TCP side holds a live connection, a second simulation is not
    // given the port.
    if (server_.IsConnected()) {
        std::printf("UDP request ignored.\n");
        return true;
    }
    const std::string reply = DiscoveryReply(tcpPort_);
    socket_.SendAll(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
    std::printf("Reply to UDP request sent.\n");
    return true;
}
