#pragma once

#include <cstddef>
#include <cstdint>

// The five bytes in front of every frame, in both directions: the type byte, then the payload
// length (uint32, little-endian) not counting these five bytes.
struct MessageHeader {
    static constexpr std::size_t kSize = 5;

    std::uint8_t type = 0;
    std::uint32_t payloadLength = 0;

    // Reads the header from the first kSize bytes, which the caller must have.
    static MessageHeader Read(const std::uint8_t* bytes);
};
