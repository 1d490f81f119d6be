#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Builds one frame in wire order: the type byte, the payload length (filled in by Finish), then
// the fields appended one after another.
class FrameWriter {
public:
    explicit FrameWriter(std::uint8_t type);

    FrameWriter& U8(std::uint8_t value);
    FrameWriter& U16(std::uint16_t value);
    FrameWriter& U32(std::uint32_t value);
    // The text up to its first zero byte, then one zero byte.
    FrameWriter& Text(std::string_view text);
    FrameWriter& Bytes(const std::vector<std::uint8_t>& bytes);

    // The whole frame with its payload length written in.
    std::vector<std::uint8_t> Finish();

private:
    std::vector<std::uint8_t> bytes_;
};
