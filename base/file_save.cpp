#include "base/file_save.h"

#include "base/file_handle.h"
#include "base/file_overwrite.h"
#include "base/file_replace.h"
#include "base/link_walk.h"
#include "base/system_text.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr const char* kNotRegular = "Not a regular file";

// Opens the file that the walk found, for writing with the flags; empty, or the reason why not.
// The walk's own handle is opened again through /proc, so that what was put at the name since
// it was looked at is not even opened. Without /proc the name is opened, and what was put there
// meanwhile is not written (a link is not opened, a pipe without a reader does not hold the
// program up).
std::string OpenFound(const PathInFolder& path, int flags, FileHandle& file) {
    const std::string handlePath = "/proc/self/fd/" + std::to_string(path.file.Get());
    file = FileHandle(::open(handlePath.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen() && errno == ENOENT)
        file = FileHandle(::openat(path.folder.Get(), path.leaf.c_str(),
                                   flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return SystemText(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return SystemText(errno);
    if (status.st_dev != path.status.st_dev || status.st_ino != path.status.st_ino)
        return kNotRegular;
    return {};
}

// Whether a new file beside the old one could not stand for it: its saver, neither root nor the
// owner, would own it, or the old file has other names, which would keep the old text.
bool SharedFile(const struct stat& old) {
    const uid_t saver = ::geteuid();
    return old.st_nlink > 1 || (saver != 0 && saver != old.st_uid);
}

// Writes the text over the file that the walk found; `folderError`, where not 0, is why the
// folder took no new file, the reason where the space cannot be reserved.
std::string WriteInPlace(const PathInFolder& path, const std::string& text, int folderError) {
    FileHandle file;
    if (std::string refused = OpenFound(path, O_RDWR, file); !refused.empty())
        return refused;
    const OverwriteResult result = OverwriteFile(file.Get(), text);
    if (result.error == 0)
        return {};
    std::string reason =
        SystemText(result.error == EOPNOTSUPP && folderError != 0 ? folderError : result.error);
    if (result.restoreError != 0)
        reason += "; the old text could not be put back: " + SystemText(result.restoreError);
    return reason;
}

} // namespace

SaveResult SaveWholeFile(const std::string& name, const std::string& text) {
    PathInFolder path;
    if (std::string refused = WalkToFile(name, path); !refused.empty())
        return {std::move(refused)};
    const bool exists = path.file.IsOpen();
    // Opening a device or a pipe for writing can itself act on it: what is there is looked at
    // before anything is opened.
    if (exists && S_ISDIR(path.status.st_mode))
        return {SystemText(EISDIR)};
    if (exists && !S_ISREG(path.status.st_mode))
        return {kNotRegular};
    // An existing file that may not be written stays as it is; its replacement takes its
    // permissions.
    FileHandle old;
    if (exists) {
        if (std::string refused = OpenFound(path, O_WRONLY, old); !refused.empty())
            return {std::move(refused)};
    }
    if (exists && SharedFile(path.status))
        return {WriteInPlace(path, text, 0)};
    const ReplaceResult result = ReplaceFile(path, text);
    if (result.inPlace)
        return {WriteInPlace(path, text, result.error)};
    if (result.notTheFileFound)
        return {kNotRegular};
    if (result.error != 0)
        return {SystemText(result.error)};
    if (result.folderFlushError != 0)
        return {.folderNotFlushed = SystemText(result.folderFlushError)};
    return {};
}
