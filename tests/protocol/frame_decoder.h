#pragma once

#include "protocol/message.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Decodes a whole frame the way the dispatcher walks it, from an exactly sized heap copy so that
// the sanitizer catches any read past its end.
struct DecodedFrame {
    struct Record {
        std::size_t taken = 0;
        std::unique_ptr<Message> message; // null for a record that makes no message
    };
    std::vector<Record> records;
    std::string log;        // every line the frame writes, in order
    bool malformed = false; // decoding stopped at a malformed record
};

DecodedFrame DecodeFrame(const std::vector<std::uint8_t>& frame);

// An exactly sized heap copy of bytes.
std::unique_ptr<std::uint8_t[]> HeapCopy(const std::uint8_t* bytes, std::size_t size);
