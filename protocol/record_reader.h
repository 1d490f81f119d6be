#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the fields of one record in order, never past the bytes it was given. The first field
// that does not fit marks the record malformed; from then on every read yields zero or empty and
// moves nothing, so a decoder may read all its fields and ask once at the end.
class RecordReader {
public:
    RecordReader(const std::uint8_t* record, std::size_t size) : record_(record), size_(size) {}

    // Inline: the fixed fields are most of what the traffic is made of.
    std::uint8_t U8() {
        const std::uint8_t* at = Take(1);
        return at ? at[0] : 0;
    }
    std::uint16_t U16() {
        const std::uint8_t* at = Take(2);
        return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
    }
    std::uint32_t U32() {
        const std::uint8_t* at = Take(4);
        if (!at)
            return 0;
        return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
               std::uint32_t{at[3]} << 24;
    }
    // A text up to its zero byte, which must lie inside the record; the zero byte is consumed.
    std::string Text();
    void SkipText();
    std::vector<std::uint8_t> Bytes(std::size_t count);

    // Whether count elements of at least minSize bytes each can still fit. Ask before making
    // room for them: a false answer marks the record malformed.
    bool Fits(std::size_t count, std::size_t minSize);
    // Marks the record malformed for a reason of the decoder's own (a count out of its range).
    void Refuse() { malformed_ = true; }

    bool Malformed() const { return malformed_; }
    // Bytes consumed so far.
    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return size_ - offset_; }

private:
    // Start of the next count bytes, or null (and malformed) when they do not fit.
    const std::uint8_t* Take(std::size_t count) {
        if (malformed_ || count > Remaining()) {
            malformed_ = true;
            return nullptr;
        }
        const std::uint8_t* at = record_ + offset_;
        offset_ += count;
        return at;
    }
    // Length of the text at the offset without its zero byte, or marks malformed and returns
    // nothing usable.
    bool TextLength(std::size_t& length);

    const std::uint8_t* record_;
    std::size_t size_;
    std::size_t offset_ = 0;
    bool malformed_ = false;
};
