#include "base/file_overwrite.h"

#include "base/file_write.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's first `length` bytes, fewer where it ends before: 0 or the error number of the
// read that failed.
int ReadStart(int fd, std::size_t length, std::string& text) {
    text.assign(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, text.data() + done, length - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return 0;
}

// Puts back the kept bytes where the new ones went, then the old length, and flushes them: 0 or
// the error number of the first step that failed (the later ones are tried all the same).
int Restore(int fd, const std::string& kept, std::size_t overwritten, off_t oldSize) {
    std::size_t rewritten = 0;
    int error = WriteFromStart(fd, kept, std::min(overwritten, kept.size()), rewritten);
    const auto keepFirst = [&error](bool failed) {
        if (failed && error == 0)
            error = errno;
    };
    struct stat status {};
    const bool measured = ::fstat(fd, &status) == 0;
    keepFirst(!measured);
    keepFirst(measured && status.st_size != oldSize && ::ftruncate(fd, oldSize) != 0);
    keepFirst(::fsync(fd) != 0);
    return error;
}

} // namespace

OverwriteResult OverwriteFile(int fd, const std::string& text) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {errno, 0};
    const off_t oldSize = status.st_size;
    const auto length = static_cast<off_t>(text.size());
    // Only what the new text covers is put back on a failure: the rest is not yet touched.
    std::string kept;
    if (const int error = ReadStart(fd, static_cast<std::size_t>(std::min(oldSize, length)), kept))
        return {error, 0};
    // With the space reserved a full disk stops the save before its first byte; a reservation
    // that failed may still have grown the file.
    if (!text.empty() && ::fallocate(fd, 0, 0, length) != 0) {
        const int error = errno;
        return {error, error != EOPNOTSUPP ? Restore(fd, kept, 0, oldSize) : 0};
    }
    std::size_t written = 0;
    int error = WriteFromStart(fd, text, text.size(), written);
    // The new text is on the disk before the old text's end goes.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    const bool cut = length < oldSize;
    if (error == 0 && cut && ::ftruncate(fd, length) != 0)
        error = errno;
    if (error != 0)
        return {error, Restore(fd, kept, written, oldSize)};
    if (cut && ::fsync(fd) != 0)
        return {errno, errno};
    return {};
}
