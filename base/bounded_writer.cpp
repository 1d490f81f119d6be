#include "base/bounded_writer.h"

#include "base/pipe_signal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace {

// The bytes of one chunk of what waits.
constexpr std::size_t kChunkBytes = 1 << 20;

// One writev that a reader gone away cannot end the program with, in a thread that does not hold
// SIGPIPE back for good: the signal is held back for the call, and the one the call raised is
// taken back, so that only EPIPE says it. A SIGPIPE that was pending before is left as it was.
ssize_t WriteWithoutSigpipe(int fd, const iovec* parts, int count) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::writev(fd, parts, count);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

} // namespace

BoundedWriter::BoundedWriter(FileHandle file, std::size_t bound)
    : file_(std::move(file)), bound_(bound) {
    struct stat status {};
    regular_ = ::fstat(file_.Get(), &status) == 0 && S_ISREG(status.st_mode);
    if (regular_)
        start_ = std::max<off_t>(0, ::lseek(file_.Get(), 0, SEEK_CUR));
}

bool BoundedWriter::Write(std::string_view first, std::string_view second) {
    if (!Drain())
        return false;
    const std::size_t size = first.size() + second.size();
    accepted_ += size;
    pieceEnds_.push_back(accepted_);
    std::size_t done = 0;
    // Nothing may pass what waits: the piece goes out now only behind it.
    if (Waiting() == 0 && !Send(first, second, done))
        return false;
    if (done == size)
        return true;
    if (Waiting() + (size - done) > bound_)
        return Fail(EAGAIN);
    if (done < first.size()) {
        Keep(first.substr(done));
        Keep(second);
    } else {
        Keep(second.substr(done - first.size()));
    }
    return true;
}

void BoundedWriter::Keep(std::string_view bytes) {
    waitingBytes_ += bytes.size();
    while (!bytes.empty()) {
        if (waiting_.empty() || waiting_.back().size() >= kChunkBytes)
            waiting_.emplace_back();
        const std::size_t room = kChunkBytes - waiting_.back().size();
        waiting_.back().append(bytes.substr(0, room));
        bytes.remove_prefix(std::min(room, bytes.size()));
    }
}

bool BoundedWriter::Drain() {
    if (error_ != 0)
        return false;
    while (!waiting_.empty()) {
        const std::string_view rest = std::string_view(waiting_.front()).substr(sent_);
        std::size_t done = 0;
        if (!Send(rest, {}, done))
            return false;
        sent_ += done;
        waitingBytes_ -= done;
        if (done < rest.size())
            break;
        waiting_.pop_front();
        sent_ = 0;
    }
    return true;
}

int BoundedWriter::Close() {
    if (!file_.IsOpen())
        return 0;
    const bool failedBefore = error_ != 0;
    if (Drain() && Waiting() > 0)
        Fail(EAGAIN);
    const int closeError = file_.Close();
    if (failedBefore)
        return 0;
    if (error_ == 0)
        error_ = closeError;
    return error_;
}

bool BoundedWriter::Send(std::string_view first, std::string_view second, std::size_t& done) {
    const std::size_t size = first.size() + second.size();
    while (done < size) {
        iovec parts[2];
        int count = 0;
        if (done < first.size())
            parts[count++] = {const_cast<char*>(first.data()) + done, first.size() - done};
        const std::size_t inSecond = done > first.size() ? done - first.size() : 0;
        if (inSecond < second.size())
            parts[count++] = {const_cast<char*>(second.data()) + inSecond,
                              second.size() - inSecond};
        // Where SIGPIPE is held back already, EPIPE says a reader gone at the cost of the write
        // alone.
        const ssize_t written = regular_ || PipeSignalBlocked()
                                    ? ::writev(file_.Get(), parts, count)
                                    : WriteWithoutSigpipe(file_.Get(), parts, count);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            Sent(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // A write that takes nothing and says no reason is a file that takes no more.
        return Fail(written < 0 ? errno : EIO);
    }
    return true;
}

void BoundedWriter::Sent(std::size_t bytes) {
    written_ += bytes;
    while (!pieceEnds_.empty() && pieceEnds_.front() <= written_) {
        wholeEnd_ = pieceEnds_.front();
        pieceEnds_.pop_front();
    }
}

bool BoundedWriter::Fail(int error) {
    error_ = error;
    waiting_.clear();
    sent_ = 0;
    waitingBytes_ = 0;
    pieceEnds_.clear();
    // A reader of the file then finds whole pieces only.
    if (regular_ && written_ != wholeEnd_) {
        // Where the cut fails too, the first failure is still the one to tell.
        [[maybe_unused]] const int cut =
            ::ftruncate(file_.Get(), static_cast<off_t>(start_ + wholeEnd_));
    }
    return false;
}
