/*
 * Writes a prefix of the text at offset zero with pwrite, each call aimed at the count already
 * written.
 */
#include "base/file_write.h"

#include <cerrno>
#include <unistd.h>

int WriteFromStart(int fd, const std::string& text, std::size_t length, std::size_t& written) {
    written = 0;
    while (written < length) {
        const ssize_t n =
            ::pwrite(fd, text.data() + written, length - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A zero-byte write would loop forever, so it is reported as EIO.
        if (n == 0)
            return EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}
