/*
 * Appends fields to a byte vector the caller owns, little-endian. Each method returns the writer
 * so calls chain, as FrameHeader does to build the type byte and the 4-byte length.
 */
#include "tools/simpeer/wire.h"

#include <stdexcept>

namespace simpeer {

WireWriter& WireWriter::U8(std::uint8_t value) {
    out_.push_back(value);
    return *this;
}

// 0x1234 goes out as 0x34, then 0x12.
WireWriter& WireWriter::U16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

WireWriter& WireWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
    return *this;
}

WireWriter& WireWriter::Text(std::string_view text) {
    // A zero inside the text would end the field early for the reader, so such text is refused
    // before any byte is written.
    if (text.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("a text field cannot hold a zero byte");
    }
    Raw(text);
    out_.push_back(0);
    return *this;
}

WireWriter& WireWriter::Raw(std::string_view bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

WireWriter& WireWriter::Raw(const Bytes& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes FrameHeader(std::uint8_t type, std::uint32_t payloadLength) {
    Bytes header;
    WireWriter(header).U8(type).U32(payloadLength);
    return header;
}

} // namespace simpeer
