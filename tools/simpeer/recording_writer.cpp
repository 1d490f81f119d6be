/*
 * Encodes frames as recording records and appends them to a file, measuring each record's time
 * from the first record written.
 */
#include "tools/simpeer/recording_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace simpeer {

// Writes the time, the length and then the frame's bytes through WireWriter. A frame longer than a
// 32-bit length can hold throws rather than writing a wrapped length.
Bytes RecordBytes(std::uint32_t timeMs, const Bytes& frame) {
    if (frame.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::invalid_argument("a recorded frame must fit a 32-bit length");
    }
    Bytes bytes;
    WireWriter(bytes).U32(timeMs).U32(static_cast<std::uint32_t>(frame.size())).Raw(frame);
    return bytes;
}

RecordingWriter::RecordingWriter(const std::string& path)
    : file_(path, std::ios::binary | std::ios::trunc) {
}

bool RecordingWriter::Write(std::uint64_t timeMs, const Bytes& frame) {
    if (records_ == 0) {
        firstTimeMs_ = timeMs;
    }
    // Elapsed times beyond the 32-bit range are clamped to its maximum value.
    std::uint64_t elapsed =
        std::min<std::uint64_t>(timeMs - firstTimeMs_, std::numeric_limits<std::uint32_t>::max());
    Bytes bytes = RecordBytes(static_cast<std::uint32_t>(elapsed), frame);
    file_.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    if (!file_) {
        return false;
    }
    // The count increases only after a good write, so if the first write fails, the next call sets
    // a new base time.
    ++records_;
    return true;
}

bool RecordingWriter::Close() {
    file_.flush();
    // The stream state is read before close, because close can fail as well.
    bool good = static_cast<bool>(file_);
    file_.close();
    return good && !file_.fail();
}

} // namespace simpeer
