#include "base/walked_file.h"

#include "base/link_walk.h"
#include "base/system_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the object that the walk found, through /proc, so that what was put at the name since the
// walk looked at it is not even opened. Without /proc the name is opened, a link not followed,
// and what is opened is checked to be what the walk found.
std::string OpenFound(const PathInFolder& path, int flags, FileHandle& file) {
    flags |= O_NONBLOCK | O_CLOEXEC;
    const std::string handlePath = "/proc/self/fd/" + std::to_string(path.file.Get());
    file = FileHandle(::open(handlePath.c_str(), flags));
    if (!file.IsOpen() && errno == ENOENT)
        file = FileHandle(::openat(path.folder.Get(), path.leaf.c_str(), flags | O_NOFOLLOW));
    if (!file.IsOpen())
        return SystemText(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return SystemText(errno);
    if (status.st_dev != path.status.st_dev || status.st_ino != path.status.st_ino) {
        file = FileHandle();
        return "The file was replaced while it was opened";
    }
    return {};
}

} // namespace

std::string OpenOutputFile(const std::string& name, FileHandle& file) {
    PathInFolder path;
    if (std::string refused = WalkToFile(name, path); !refused.empty())
        return refused;
    if (!path.file.IsOpen()) {
        file = FileHandle(
            ::openat(path.folder.Get(), path.leaf.c_str(),
                     O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
        return file.IsOpen() ? std::string() : SystemText(errno);
    }
    if (S_ISDIR(path.status.st_mode))
        return SystemText(EISDIR);
    if (std::string refused = OpenFound(path, O_WRONLY, file); !refused.empty())
        return refused;
    // Emptied only now that it is known to be the file that was meant.
    if (S_ISREG(path.status.st_mode) && ::ftruncate(file.Get(), 0) != 0) {
        const int error = errno;
        file = FileHandle();
        return SystemText(error);
    }
    return {};
}

std::string OpenInputFile(const std::string& name, FileHandle& file) {
    PathInFolder path;
    if (std::string refused = WalkToFile(name, path); !refused.empty())
        return refused;
    if (!path.file.IsOpen())
        return SystemText(ENOENT);
    if (S_ISDIR(path.status.st_mode))
        return SystemText(EISDIR);
    return OpenFound(path, O_RDONLY, file);
}
