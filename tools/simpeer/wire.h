#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace simpeer {

using Bytes = std::vector<std::uint8_t>;

// Appends fields in the viewers' wire format: little-endian unsigned integers, texts ended by
// one zero byte, nothing between fields.
class WireWriter {
public:
    explicit WireWriter(Bytes& out) : out_(out) {}

    WireWriter& U8(std::uint8_t value);
    WireWriter& U16(std::uint16_t value);
    WireWriter& U32(std::uint32_t value);
    // The text's bytes and a zero byte; the text itself must hold no zero byte.
    WireWriter& Text(std::string_view text);
    // The bytes as they are, without a terminator.
    WireWriter& Raw(std::string_view bytes);
    WireWriter& Raw(const Bytes& bytes);

private:
    Bytes& out_;
};

// The five header bytes: type, then the payload length as announced (not checked).
Bytes FrameHeader(std::uint8_t type, std::uint32_t payloadLength);

} // namespace simpeer
