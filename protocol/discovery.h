#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The discovery exchange on the UDP port: the simulation sends "Are you there?" followed by its
// scenario name; a viewer that has no peer yet answers with the TCP port it listens on.

// The largest datagram taken as a request; a longer one is not a request.
inline constexpr std::size_t kMaxDiscoveryDatagram = 4096;

// The text a request for this scenario carries.
std::string DiscoveryRequestText(std::string_view scenarioName);

// Whether the datagram (its bytes and its length, nothing beyond) is a request with the
// expected text: compared byte for byte up to its first zero byte, or to its end when it has
// none. What follows the zero byte does not matter.
bool IsDiscoveryRequest(const std::uint8_t* datagram, std::size_t length,
                        std::string_view expected);

// The reply: the TCP port as decimal text and its terminating zero byte.
std::string DiscoveryReply(int tcpPort);
