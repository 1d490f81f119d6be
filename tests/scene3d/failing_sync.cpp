/*
 * Stands in for fsync by link wrapping. A queue of error numbers set by FailNextSyncs decides,
 * front first, how each next call ends. Every call, failed or not, first records whether its
 * descriptor was a regular file, a folder or something else. TakeFlushes hands over that record
 * and starts a new one.
 */
#include "tests/scene3d/failing_sync.h"

#include <cerrno>
#include <deque>
#include <sys/stat.h>
#include <utility>

extern "C" int __real_fsync(int fd);

namespace {

std::deque<int>& Pending() {
    static std::deque<int> errors;
    return errors;
}

std::vector<Flushed>& Flushes() {
    static std::vector<Flushed> flushes;
    return flushes;
}

// Uses fstat on the descriptor; if fstat fails, the kind is kOther rather than an error.
Flushed KindOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Flushed::kOther;
    return S_ISREG(status.st_mode)   ? Flushed::kFile
           : S_ISDIR(status.st_mode) ? Flushed::kFolder
                                     : Flushed::kOther;
}

} // namespace

void FailNextSyncs(const std::vector<int>& errors) {
    // Replaces any errors still queued instead of adding to them.
    Pending().assign(errors.begin(), errors.end());
}

std::vector<Flushed> TakeFlushes() {
    return std::exchange(Flushes(), {});
}

extern "C" int __wrap_fsync(int fd) {
    // Recorded before the queue is looked at, so calls that are made to fail still appear in
    // TakeFlushes.
    Flushes().push_back(KindOf(fd));
    std::deque<int>& pending = Pending();
    if (pending.empty())
        return __real_fsync(fd);
    // With {EIO, 0, ENOSPC}, the first call fails with EIO, the second flushes, the third fails
    // with ENOSPC and later ones flush.
    const int error = pending.front();
    pending.pop_front();
    if (error == 0)
        return __real_fsync(fd);
    errno = error;
    return -1;
}
