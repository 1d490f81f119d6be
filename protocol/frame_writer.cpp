/*
 * Builds a frame in one buffer: the constructor reserves a zeroed header with the type in byte 0,
 * the field methods append their bytes least significant first and return the writer for chaining,
 * and Finish writes the payload length into header bytes 1 to 4.
 */
#include "protocol/frame_writer.h"

#include "protocol/message_header.h"

FrameWriter::FrameWriter(std::uint8_t type) : bytes_(MessageHeader::kSize, 0) {
    bytes_[0] = type;
}

FrameWriter& FrameWriter::U8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

FrameWriter& FrameWriter::U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

// 0x01020304 goes out as 04 03 02 01.
FrameWriter& FrameWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

FrameWriter& FrameWriter::Text(std::string_view text) {
    // A zero inside the text cuts it there, so the zero appended below is its only terminator.
    text = text.substr(0, text.find('\0'));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
}

FrameWriter& FrameWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<std::uint8_t> FrameWriter::Finish() {
    // The header is not counted in the length, and the buffer is moved out, so Finish is called
    // once.
    const auto payloadLength = static_cast<std::uint32_t>(bytes_.size() - MessageHeader::kSize);
    for (int i = 0; i < 4; ++i)
        bytes_[1 + i] = static_cast<std::uint8_t>(payloadLength >> (8 * i));
    return std::move(bytes_);
}
