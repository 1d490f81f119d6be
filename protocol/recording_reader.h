#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the records of a recording file in order: each a 32-bit time in milliseconds, a 32-bit
// length and that many bytes of one whole frame, all little-endian, back to back to the end of
// the file. The file's content is untrusted: a record is taken only when its length lies between
// the frame header and the frame cap and agrees with the frame's own payload length, and the
// buffer grows only as the bytes are actually read.
//
// The file may be a FIFO opened non-blocking: no read then waits. A record is gathered over as
// many calls as its bytes take to come, and for a FIFO no data is not the end: its records end
// only once a writer has come and closed it.
class RecordingReader {
public:
    enum class Result {
        Record,
        // No whole record yet and no end either: the FIFO's writer has not come, or has sent
        // nothing more for now. Ask again later with the same buffer.
        Waiting,
        // The file ends here; LeftOver says how many bytes of a last record, cut short, it held.
        End,
        // The record cannot be a frame; nothing after it can be trusted to start a record.
        Corrupt,
        // Reading the file failed (Error says why); nothing more is read from it.
        Error,
    };

    // Reads from the open descriptor, which stays the caller's.
    explicit RecordingReader(int file);

    // Reads on into the buffer (grown when needed, never shrunk), which holds the record begun
    // from one call to the next; with Record its first `length` bytes are the frame. After End,
    // Corrupt or Error every later call gives the same and reads nothing.
    Result Read(std::vector<std::uint8_t>& buffer, std::uint32_t& time, std::size_t& length);
    // Whether End, Corrupt or Error has been given.
    bool Done() const { return ended_ != Result::Record; }
    // The system's error number of the read that failed, once Read has given Error.
    int Error() const { return error_; }
    // The bytes read from the file so far.
    std::uint64_t BytesRead() const { return bytesRead_; }
    // Once Read has given End: the bytes after the last whole record, a record cut short.
    std::size_t LeftOver() const { return headerHave_ + frameHave_; }

private:
    // Takes the bytes in hand into the record begun; Corrupt when they show it cannot be a frame,
    // Record once it is whole, else Waiting for more bytes.
    Result Take(std::vector<std::uint8_t>& buffer);
    // Reads the next bytes into the input buffer: Record when some came, else the result that
    // says why none did.
    Result Fill();

    int file_;
    bool fifo_ = false;
    Result ended_ = Result::Record;
    int error_ = 0;
    std::uint64_t bytesRead_ = 0;
    // The bytes read from the file and not yet taken: input_ from inputStart_ to inputEnd_.
    std::vector<std::uint8_t> input_;
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    // The record begun: its header bytes, and the frame bytes in the caller's buffer.
    std::uint8_t header_[8] = {};
    std::size_t headerHave_ = 0;
    std::uint32_t recordLength_ = 0;
    std::size_t frameHave_ = 0;
};
