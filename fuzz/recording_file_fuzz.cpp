// Reads the input as a recording file, record by record, the way the replay reads ahead: every
// record handed out must be one whole frame within the cap whose header agrees with its length.
#include "protocol/frame_limits.h"
#include "protocol/message_header.h"
#include "protocol/recording_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    RecordingReader reader(file);
    std::vector<std::uint8_t> buffer;
    std::uint32_t time = 0;
    std::size_t length = 0;
    std::size_t consumed = 0;
    while (reader.Read(buffer, time, length) == RecordingReader::Result::Record) {
        if (length < MessageHeader::kSize || length > kMaxFrameLength || length > buffer.size() ||
            MessageHeader::Read(buffer.data()).payloadLength + MessageHeader::kSize != length)
            __builtin_trap();
        consumed += 8 + length;
        if (consumed > size)
            __builtin_trap();
    }
    std::fclose(file);
    return 0;
}
