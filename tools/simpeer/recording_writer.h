#pragma once

#include "tools/simpeer/wire.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace simpeer {

// Writes frames in the viewers' recording format: per frame its time in milliseconds since the
// first record (0 in the first), its length, and its bytes; no header, no trailer.
class RecordingWriter {
public:
    // Creates or replaces the file; IsOpen tells whether that worked.
    explicit RecordingWriter(const std::string& path);

    bool IsOpen() const { return file_.is_open(); }
    // Appends one record; the first record's time becomes time 0. False when the write failed.
    bool Write(std::uint64_t timeMs, const Bytes& frame);
    // Flushes and closes; false when anything written could not be stored.
    bool Close();
    std::uint64_t RecordCount() const { return records_; }

private:
    std::ofstream file_;
    std::uint64_t firstTimeMs_ = 0;
    std::uint64_t records_ = 0;
};

// The bytes of one record.
Bytes RecordBytes(std::uint32_t timeMs, const Bytes& frame);

} // namespace simpeer
