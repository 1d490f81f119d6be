/*
 * Builds the discovery request text and the port reply, and checks whether a received datagram is
 * a request for the expected scenario.
 */
#include "protocol/discovery.h"

#include <cstring>

std::string DiscoveryRequestText(std::string_view scenarioName) {
    std::string text = "Are you there?";
    text += scenarioName;
    return text;
}

bool IsDiscoveryRequest(const std::uint8_t* datagram, std::size_t length,
                        std::string_view expected) {
    if (length > kMaxDiscoveryDatagram)
        return false;
    // An empty datagram matches only an empty expected text.
    if (length == 0)
        return expected.empty();
    // For example, the bytes "Are you there?X", a zero byte, then more bytes are compared as "Are
    // you there?X" alone.
    const void* zero = std::memchr(datagram, 0, length);
    const std::size_t textLength =
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - datagram) : length;
    return std::string_view(reinterpret_cast<const char*>(datagram), textLength) == expected;
}

std::string DiscoveryReply(int tcpPort) {
    std::string reply = std::to_string(tcpPort);
    // Port 5000 gives the five bytes "5000" plus zero.
    reply.push_back('\0');
    return reply;
}
