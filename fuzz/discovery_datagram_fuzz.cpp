// Passes the input as one datagram to the discovery responder's parser: it may read only the
// datagram's own bytes, and it takes exactly the scenario's request text, ended by a zero byte or
// by the end of the datagram, from a datagram no longer than the largest accepted.
#include "protocol/discovery.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exactly sized copy, so that a read past the datagram's end is caught.
    auto datagram = std::make_unique<std::uint8_t[]>(size);
    if (size > 0)
        std::memcpy(datagram.get(), data, size);
    const std::string expected = DiscoveryRequestText("island");
    if (!IsDiscoveryRequest(datagram.get(), size, expected))
        return 0;
    const bool whole = size <= kMaxDiscoveryDatagram && size >= expected.size() &&
                       std::memcmp(datagram.get(), expected.data(), expected.size()) == 0 &&
                       (size == expected.size() || datagram[expected.size()] == 0);
    if (!whole)
        __builtin_trap();
    return 0;
}
