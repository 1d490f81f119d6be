#pragma once

#include "tools/simpeer/console.h"
#include "tools/simpeer/socket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace simpeer {

struct DiscoverySettings {
    std::string host = "127.0.0.1"; // may be a broadcast address
    std::uint16_t udpPort = 5555;
    std::string scenarioName = "default";
};

// How long to keep trying: an attempt every retryMs, for at most timeoutSeconds (0: no limit).
struct RetrySettings {
    int retryMs = 500;
    double timeoutSeconds = 10.0;
};

// "Are you there?", the scenario name and a zero byte.
Bytes DiscoveryRequest(const std::string& scenarioName);
// The TCP port of a reply: decimal digits and one zero byte, nothing else; none otherwise.
std::optional<std::uint16_t> ParseDiscoveryReply(const Bytes& datagram);

// Asks until a viewer answers; the viewer's address with the TCP port it named.
std::optional<Endpoint> Discover(const DiscoverySettings& settings, const RetrySettings& retry,
                                 Console console);
// Connects, retrying while nothing listens yet.
std::optional<Socket> ConnectTcp(const Endpoint& endpoint, const RetrySettings& retry,
                                 Console console);

} // namespace simpeer
