#include "base/file_overwrite.h"

#include "base/file_write.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's whole text; 0 or the error number of the read that failed.
int ReadAll(int fd, std::string& text) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// Puts back the old bytes where the new ones went, then the old length, and flushes them: 0 or
// the error number of the first step that failed (the later ones are tried all the same).
int Restore(int fd, const std::string& old, std::size_t overwritten) {
    std::size_t rewritten = 0;
    int error = WriteFromStart(fd, old, std::min(overwritten, old.size()), rewritten);
    const auto keepFirst = [&error](bool failed) {
        if (failed && error == 0)
            error = errno;
    };
    struct stat status {};
    const bool measured = ::fstat(fd, &status) == 0;
    keepFirst(!measured);
    keepFirst(measured && status.st_size != static_cast<off_t>(old.size()) &&
              ::ftruncate(fd, static_cast<off_t>(old.size())) != 0);
    keepFirst(::fsync(fd) != 0);
    return error;
}

} // namespace

OverwriteResult OverwriteFile(int fd, const std::string& text) {
    std::string old;
    if (const int error = ReadAll(fd, old))
        return {error, 0};
    // With the space reserved a full disk stops the save before its first byte; a reservation
    // that failed may still have grown the file.
    if (!text.empty() && ::fallocate(fd, 0, 0, static_cast<off_t>(text.size())) != 0) {
        const int error = errno;
        return {error, error != EOPNOTSUPP ? Restore(fd, old, 0) : 0};
    }
    std::size_t written = 0;
    int error = WriteFromStart(fd, text, text.size(), written);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    return {error, error != 0 ? Restore(fd, old, written) : 0};
}
