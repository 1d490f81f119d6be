/*
 * Implements the reader's text, byte-run and fit checks; each marks the record malformed and
 * leaves the offset unmoved when what it asks for does not lie inside the record.
 */
#include "protocol/record_reader.h"

#include <cstring>

bool RecordReader::TextLength(std::size_t& length) {
    if (malformed_ || Remaining() == 0) {
        malformed_ = true;
        return false;
    }
    // The search stops at the record's end, so a text whose zero byte lies past it is malformed.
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
    // Dividing instead of multiplying keeps count * minSize from overflowing: with 10 bytes left
    // and minSize 4, a count of 2 fits and 3 does not.
    if (malformed_ || count > Remaining() / minSize) {
        malformed_ = true;
        return false;
    }
    return true;
}
