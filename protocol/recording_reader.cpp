#include "protocol/recording_reader.h"

#include "protocol/frame_limits.h"
#include "protocol/message_header.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kRecordHeaderLength = 8;
// The read-ahead buffer's first size; larger records grow it step by step as they are read.
constexpr std::size_t kInitialBufferSize = 4096;
// What one read asks of the file at most.
constexpr std::size_t kInputSize = 64 * 1024;

std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// Whether a writer has come to the FIFO since the reader opened it and has gone again: the
// system reports a hang-up then, and not while no writer has come at all.
bool WriterHasGone(int fifo) {
    pollfd state{fifo, POLLIN, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & POLLHUP) != 0;
}

} // namespace

RecordingReader::RecordingReader(int file) : file_(file) {
    struct stat status {};
    fifo_ = ::fstat(file, &status) == 0 && S_ISFIFO(status.st_mode);
}

RecordingReader::Result RecordingReader::Read(std::vector<std::uint8_t>& buffer,
                                              std::uint32_t& time, std::size_t& length) {
    while (ended_ == Result::Record) {
        const Result taken = Take(buffer);
        if (taken == Result::Record) {
            time = ReadU32(header_);
            length = recordLength_;
            headerHave_ = 0;
            frameHave_ = 0;
            return Result::Record;
        }
        if (taken == Result::Corrupt)
            return ended_ = Result::Corrupt;
        const Result filled = Fill();
        if (filled == Result::Waiting)
            return Result::Waiting;
        if (filled != Result::Record)
            return ended_ = filled;
    }
    return ended_;
}

RecordingReader::Result RecordingReader::Take(std::vector<std::uint8_t>& buffer) {
    for (;;) {
        const std::size_t inHand = inputEnd_ - inputStart_;
        const std::uint8_t* bytes = input_.data() + inputStart_;
        if (headerHave_ < kRecordHeaderLength) {
            if (inHand == 0)
                return Result::Waiting;
            const std::size_t n = std::min(inHand, kRecordHeaderLength - headerHave_);
            std::memcpy(header_ + headerHave_, bytes, n);
            headerHave_ += n;
            inputStart_ += n;
            if (headerHave_ < kRecordHeaderLength)
                return Result::Waiting;
            recordLength_ = ReadU32(header_ + 4);
            if (recordLength_ < MessageHeader::kSize || recordLength_ > kMaxFrameLength)
                return Result::Corrupt;
            continue;
        }
        // The frame header first, to check the length against it before more is kept.
        const std::size_t want =
            frameHave_ < MessageHeader::kSize ? MessageHeader::kSize : recordLength_;
        if (frameHave_ == want)
            return Result::Record;
        if (inHand == 0)
            return Result::Waiting;
        if (buffer.size() <= frameHave_)
            buffer.resize(std::min<std::size_t>(recordLength_,
                                                std::max(kInitialBufferSize, buffer.size() * 2)));
        const std::size_t n = std::min({inHand, want - frameHave_, buffer.size() - frameHave_});
        std::memcpy(buffer.data() + frameHave_, bytes, n);
        frameHave_ += n;
        inputStart_ += n;
        if (frameHave_ == MessageHeader::kSize &&
            std::uint64_t{MessageHeader::Read(buffer.data()).payloadLength} +
                    MessageHeader::kSize !=
                recordLength_)
            return Result::Corrupt;
    }
}

RecordingReader::Result RecordingReader::Fill() {
    if (input_.empty())
        input_.resize(kInputSize);
    inputStart_ = 0;
    inputEnd_ = 0;
    for (bool writerGone = false;;) {
        const ssize_t got = ::read(file_, input_.data(), input_.size());
        if (got > 0) {
            inputEnd_ = static_cast<std::size_t>(got);
            bytesRead_ += inputEnd_;
            return Result::Record;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Result::Waiting;
        if (got < 0) {
            error_ = errno;
            return Result::Error;
        }
        // No writer on the FIFO: the end only once one has come and gone. One may have come,
        // written and gone between the read and the look, so only an empty read after the look
        // is the end.
        if (fifo_ && !writerGone) {
            if (!WriterHasGone(file_))
                return Result::Waiting;
            writerGone = true;
            continue;
        }
        return Result::End;
    }
}
