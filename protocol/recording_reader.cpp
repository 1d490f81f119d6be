#include "protocol/recording_reader.h"

#include "protocol/frame_limits.h"
#include "protocol/message_header.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kRecordHeaderLength = 8;
// The read-ahead buffer's first size; larger records grow it step by step as they are read.
constexpr std::size_t kInitialBufferSize = 4096;

std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

} // namespace

bool RecordingReader::ReadBytes(std::vector<std::uint8_t>& buffer, std::size_t offset,
                                std::size_t n) {
    std::size_t done = offset;
    const std::size_t end = offset + n;
    while (done < end) {
        if (buffer.size() <= done)
            buffer.resize(std::min(end, std::max(kInitialBufferSize, buffer.size() * 2)));
        const std::size_t chunk = std::min(end, buffer.size()) - done;
        const std::size_t got = std::fread(buffer.data() + done, 1, chunk, file_);
        done += got;
        if (got < chunk)
            return false;
    }
    return true;
}

RecordingReader::Result RecordingReader::Stop() {
    // A read that fails looks like the end of the file to fread's caller; only the stream's error
    // flag tells them apart, and errno still holds the read's reason.
    if (std::ferror(file_)) {
        error_ = errno;
        return ended_ = Result::Error;
    }
    return ended_ = Result::End;
}

RecordingReader::Result RecordingReader::Read(std::vector<std::uint8_t>& buffer,
                                              std::uint32_t& time, std::size_t& length) {
    if (ended_ != Result::Record)
        return ended_;
    std::uint8_t header[kRecordHeaderLength];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header)
        return Stop();
    time = ReadU32(header);
    const std::uint32_t recordLength = ReadU32(header + 4);
    if (recordLength < MessageHeader::kSize || recordLength > kMaxFrameLength)
        return ended_ = Result::Corrupt;
    if (!ReadBytes(buffer, 0, MessageHeader::kSize))
        return Stop();
    if (std::uint64_t{MessageHeader::Read(buffer.data()).payloadLength} + MessageHeader::kSize !=
        recordLength)
        return ended_ = Result::Corrupt;
    if (!ReadBytes(buffer, MessageHeader::kSize, recordLength - MessageHeader::kSize))
        return Stop();
    length = recordLength;
    return Result::Record;
}
