#include "protocol/record_reader.h"

#include <cstring>

const std::uint8_t* RecordReader::Take(std::size_t count) {
    if (malformed_ || count > Remaining()) {
        malformed_ = true;
        return nullptr;
    }
    const std::uint8_t* at = record_ + offset_;
    offset_ += count;
    return at;
}

std::uint8_t RecordReader::U8() {
    const std::uint8_t* at = Take(1);
    return at ? at[0] : 0;
}

std::uint16_t RecordReader::U16() {
    const std::uint8_t* at = Take(2);
    return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
}

std::uint32_t RecordReader::U32() {
    const std::uint8_t* at = Take(4);
    if (!at)
        return 0;
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

bool RecordReader::TextLength(std::size_t& length) {
    if (malformed_ || Remaining() == 0) {
        malformed_ = true;
        return false;
    }
    const void* zero = std::memchr(record_ + offset_, 0, Remaining());
    if (!zero) {
        malformed_ = true;
        return false;
    }
    length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (record_ + offset_));
    return true;
}

std::string RecordReader::Text() {
    std::size_t length;
    if (!TextLength(length))
        return {};
    std::string text(reinterpret_cast<const char*>(record_ + offset_), length);
    offset_ += length + 1;
    return text;
}

void RecordReader::SkipText() {
    std::size_t length;
    if (TextLength(length))
        offset_ += length + 1;
}

std::vector<std::uint8_t> RecordReader::Bytes(std::size_t count) {
    const std::uint8_t* at = Take(count);
    return at ? std::vector<std::uint8_t>(at, at + count) : std::vector<std::uint8_t>{};
}

bool RecordReader::Fits(std::size_t count, std::size_t minSize) {
    if (malformed_ || count > Remaining() / minSize) {
        malformed_ = true;
        return false;
    }
    return true;
}
