#include "base/file_save.h"

#include "base/file_handle.h"
#include "base/file_overwrite.h"
#include "base/file_replace.h"
#include "base/link_walk.h"
#include "base/system_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

std::string SaveWholeFile(const std::string& name, const std::string& text) {
    PathInFolder path;
    if (std::string refused = WalkToFile(name, path); !refused.empty())
        return refused;
    // An existing file that may not be written stays as it is; its replacement takes its
    // permissions. A link put in its place since the walk is not followed, and a pipe without a
    // reader does not hold the program up.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    FileHandle old(::openat(path.folder.Get(), path.leaf.c_str(), O_WRONLY | flags));
    if (!old.IsOpen() && errno != ENOENT)
        return SystemText(errno);
    struct stat status {};
    if (old.IsOpen() && ::fstat(old.Get(), &status) != 0)
        return SystemText(errno);

    bool created = false;
    const int replaceError = ReplaceFile(path, old.IsOpen() ? &status : nullptr, text, created);
    if (replaceError == 0)
        return {};
    if (created || !old.IsOpen())
        return SystemText(replaceError);
    // The folder takes no new file: the old one is written in place, which needs its old text.
    FileHandle file(::openat(path.folder.Get(), path.leaf.c_str(), O_RDWR | flags));
    if (!file.IsOpen())
        return SystemText(errno);
    const int error = OverwriteFile(file.Get(), text);
    if (error == 0)
        return {};
    return SystemText(error == EOPNOTSUPP ? replaceError : error);
}
