#include "protocol/network_endpoints.h"

#include "base/print_error.h"

NetworkEndpoints::NetworkEndpoints(MessageSink& sink, ScenarioNameSource scenarioName,
                                   std::chrono::milliseconds retryPause)
    : sink_(sink), scenarioName_(std::move(scenarioName)), retryPause_(retryPause) {
}

NetworkEndpoints::~NetworkEndpoints() {
    Stop();
}

NetworkEndpoints::StartResult NetworkEndpoints::StartNetwork(int udpPort, int firstTcpPort) {
    int port = firstTcpPort;
    while (!StartTcp(port)) {
        if (port >= 65535) {
            PrintError("Cannot find a free TCP port!");
            return StartResult::NoFreeTcpPort;
        }
        ++port;
    }
    if (!StartUdp(udpPort, port)) {
        Stop();
        return StartResult::UdpPortUnavailable;
    }
    return StartResult::Started;
}

bool NetworkEndpoints::StartTcp(int port) {
    if (!tcpServer_.Probe(port))
        return false;
    if (tcpReceiver_)
        tcpReceiver_->Stop();
    tcpReceiver_ = std::make_unique<TcpReceiver>(tcpServer_, sink_, port, retryPause_);
    return tcpReceiver_->Start();
}

bool NetworkEndpoints::StartUdp(int udpPort, int tcpPort) {
    if (!udpSocket_.Probe(udpPort))
        return false;
    if (udpResponder_)
        udpResponder_->Stop();
    udpResponder_ = std::make_unique<UdpResponder>(
        udpSocket_, tcpServer_, udpPort, tcpPort, scenarioName_,
        [this] { quitRequested_.store(true); }, retryPause_);
    return udpResponder_->Start();
}

void NetworkEndpoints::Stop() {
    udpResponder_.reset();
    tcpReceiver_.reset();
}
