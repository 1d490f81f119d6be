#pragma once

#include "base/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// Writes pieces (the records of a recording, the lines of a log) to a file that need not take
// them at once: a FIFO whose reader is slow or has stopped reading, a terminal, a device. The file
// is expected to be opened non-blocking, so that no write ever waits: the bytes that the file does
// not take at once wait in memory, in order, and go out first at the next write or drain. While
// the writer works, whatever the reader does, each piece goes out whole: the rest of a piece
// that the file took in part is the next that it gets. The bytes waiting are bounded; a piece that
// would take them past the bound, like a write that fails, makes the writer fail for good: what
// waits is dropped and nothing more is written. A regular file is then cut back to the end of its
// last whole piece; a FIFO, a terminal or a device keeps what it took, so that its reader may get
// the beginning of a piece and never its rest, there and where the writer is closed with bytes
// waiting. A reader that has gone makes a write fail with EPIPE, never raise SIGPIPE; in a thread
// that holds SIGPIPE back (BlockPipeSignal), at the cost of that write alone.
// Not thread-safe: its owner serialises the calls.
class BoundedWriter {
public:
    // Writes to the file, which it owns from now on; at most `bound` bytes wait at any time.
    BoundedWriter(FileHandle file, std::size_t bound);
    BoundedWriter(const BoundedWriter&) = delete;
    BoundedWriter& operator=(const BoundedWriter&) = delete;

    // Writes what waits, then the piece made of the two parts one after the other, as far as the
    // file takes them; the rest waits. False when the writer has failed, now or before.
    bool Write(std::string_view first, std::string_view second = {});
    // Writes what waits, as far as the file takes it now. False when the writer has failed.
    bool Drain();
    // Drains once more, then closes the file. The error number of a failure that this finds:
    // bytes still waiting (EAGAIN: the file took no more), or the close's own; 0 when it finds
    // none, also when the writer had failed before.
    int Close();

    // The error number of the failure that stopped the writer; 0 while it works. EAGAIN when the
    // bytes waiting would have gone past the bound.
    int Error() const { return error_; }
    // The bytes that wait for the file.
    std::size_t Waiting() const { return waitingBytes_; }

private:
    // Writes the parts from `done` on until they are all out or the file takes no more; false,
    // with the writer failed, when a write fails.
    bool Send(std::string_view first, std::string_view second, std::size_t& done);
    // Counts the bytes that went out, and the pieces they complete.
    void Sent(std::size_t bytes);
    // Keeps the bytes waiting, behind those that wait already.
    void Keep(std::string_view bytes);
    bool Fail(int error);

    FileHandle file_;
    std::size_t bound_;
    bool regular_ = false;
    // Where a regular file stood when the writer got it.
    std::int64_t start_ = 0;
    // Bytes accepted, bytes written, and the end of the last piece written whole, all counted
    // from the start.
    std::uint64_t accepted_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t wholeEnd_ = 0;
    // The ends of the pieces not yet written whole.
    std::deque<std::uint64_t> pieceEnds_;
    // What waits, in chunks of a bounded size, so that it never needs a copy of itself as it
    // grows; the first chunk from sent_ on.
    std::deque<std::string> waiting_;
    std::size_t sent_ = 0;
    std::size_t waitingBytes_ = 0;
    int error_ = 0;
};
