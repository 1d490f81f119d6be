// Reads the input as a recording file, record by record, the way the replay reads ahead: every
// record handed out must be one whole frame within the cap whose header agrees with its length.
#include "protocol/frame_limits.h"
#include "protocol/message_header.h"
#include "protocol/recording_reader.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input as a file in memory, read from its start.
    const int file = memfd_create("recording", MFD_CLOEXEC);
    if (file < 0)
        return 0;
    if (write(file, data, size) != static_cast<ssize_t>(size) || lseek(file, 0, SEEK_SET) != 0) {
        close(file);
        return 0;
    }
    RecordingReader reader(file);
    std::vector<std::uint8_t> buffer;
    std::uint32_t time = 0;
    std::size_t length = 0;
    std::size_t consumed = 0;
    RecordingReader::Result result;
    while ((result = reader.Read(buffer, time, length)) == RecordingReader::Result::Record) {
        if (length < MessageHeader::kSize || length > kMaxFrameLength || length > buffer.size() ||
            MessageHeader::Read(buffer.data()).payloadLength + MessageHeader::kSize != length)
            __builtin_trap();
        consumed += 8 + length;
        if (consumed > size)
            __builtin_trap();
    }
    // A file ends, or its record cannot be a frame; the bytes of a record cut short are what the
    // whole records leave.
    if (result == RecordingReader::Result::Waiting)
        __builtin_trap();
    if (result == RecordingReader::Result::End &&
        (reader.BytesRead() != size || consumed + reader.LeftOver() != size))
        __builtin_trap();
    close(file);
    return 0;
}
