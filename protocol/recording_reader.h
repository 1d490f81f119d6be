#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the records of a recording file in order: each a 32-bit time in milliseconds, a 32-bit
// length and that many bytes of one whole frame, all little-endian, back to back to the end of
// the file. The file's content is untrusted: a record is taken only when its length lies between
// the frame header and the frame cap and agrees with the frame's own payload length, and the
// buffer grows only as the bytes are actually read.
class RecordingReader {
public:
    enum class Result {
        Record,
        // The file ends here; a last record that was cut short ends it too.
        End,
        // The record cannot be a frame; nothing after it can be trusted to start a record.
        Corrupt,
        // Reading the file failed (Error says why); nothing more is read from it.
        Error,
    };

    // Reads from the file, which stays the caller's.
    explicit RecordingReader(std::FILE* file) : file_(file) {}

    // Reads the next record into the buffer (grown when needed, never shrunk): its first
    // `length` bytes are the frame. After End, Corrupt or Error every later call gives the same.
    Result Read(std::vector<std::uint8_t>& buffer, std::uint32_t& time, std::size_t& length);
    // The system's error number of the read that failed, once Read has given Error.
    int Error() const { return error_; }

private:
    bool ReadBytes(std::vector<std::uint8_t>& buffer, std::size_t offset, std::size_t n);
    // Ends the records after a short read: at the end of the file, or at a read that failed.
    Result Stop();

    std::FILE* file_;
    Result ended_ = Result::Record;
    int error_ = 0;
};
