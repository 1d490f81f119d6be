/*
 * Binds and starts the network endpoints in a fixed order. The TCP side goes first: it searches
 * upward from the first TCP port for one the server can bind. The UDP side goes second and is
 * handed the TCP port that was found. Each start step drops its worker before binding; if the
 * worker's thread cannot start, it drops the worker and closes the socket it bound. Stop destroys
 * both workers before closing both sockets, and the destructor calls Stop.
 */
#include "protocol/network_endpoints.h"

#include "base/print_error.h"

NetworkEndpoints::NetworkEndpoints(MessageSink& sink, ScenarioNameSource scenarioName,
                                   std::chrono::milliseconds retryPause)
    : sink_(sink), scenarioName_(std::move(scenarioName)), retryPause_(retryPause) {
}

NetworkEndpoints::~NetworkEndpoints() {
    Stop();
}

// Example: with firstTcpPort 123 and ports 123 and 124 unavailable, the loop starts the receiver
// on 125, and the UDP responder is told to announce 125.
NetworkEndpoints::StartResult NetworkEndpoints::StartNetwork(int udpPort, int firstTcpPort) {
    int port = firstTcpPort;
    for (;;) {
        const EndpointStart tcp = StartTcp(port);
        if (tcp == EndpointStart::Started)
            break;
        // A thread that cannot be started on this port cannot be started on the next one.
        if (tcp == EndpointStart::ThreadNotStarted)
            return StartResult::ThreadNotStarted;
        if (port >= 65535) {
            PrintError("Cannot find a free TCP port!");
            return StartResult::NoFreeTcpPort;
        }
        ++port;
    }
    // Only a started TCP receiver reaches here, so on either UDP failure Stop tears it down as
    // well, and a failed start leaves no thread running.
    switch (StartUdp(udpPort, port)) {
    case EndpointStart::Started:
        return StartResult::Started;
    case EndpointStart::PortUnavailable:
        Stop();
        return StartResult::UdpPortUnavailable;
    case EndpointStart::ThreadNotStarted:
        break;
    }
    Stop();
    return StartResult::ThreadNotStarted;
}

NetworkEndpoints::EndpointStart NetworkEndpoints::StartTcp(int port) {
    // Drops any receiver left from an earlier start before the server is bound again.
    tcpReceiver_.reset();
    if (!tcpServer_.Bind(port))
        return EndpointStart::PortUnavailable;
    tcpReceiver_ =
        std::make_unique<TcpReceiver>(tcpServer_, sink_, port, threadFailure_, retryPause_);
    if (tcpReceiver_->Start())
        return EndpointStart::Started;
    // The receiver goes before the socket it was handed is closed.
    tcpReceiver_.reset();
    tcpServer_.Close();
    return EndpointStart::ThreadNotStarted;
}

NetworkEndpoints::EndpointStart NetworkEndpoints::StartUdp(int udpPort, int tcpPort) {
    udpResponder_.reset();
    if (!udpSocket_.Bind(udpPort))
        return EndpointStart::PortUnavailable;
    udpResponder_ = std::make_unique<UdpResponder>(
        udpSocket_, tcpServer_, udpPort, tcpPort, scenarioName_,
        [this] { quitRequested_.store(true); }, threadFailure_, retryPause_);
    if (udpResponder_->Start())
        return EndpointStart::Started;
    udpResponder_.reset();
    udpSocket_.Close();
    return EndpointStart::ThreadNotStarted;
}

void NetworkEndpoints::Stop() {
    udpResponder_.reset();
    tcpReceiver_.reset();
    // A socket bound for a thread that never ran has no thread to close it.
    udpSocket_.Close();
    tcpServer_.Close();
}
