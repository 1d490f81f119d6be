#include "base/link_walk.h"

#include "base/system_text.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// Puts the names between the path's slashes, in order, in front of what is left to walk.
void PutInFront(std::string_view path, std::deque<std::string>& rest) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

// The folder, by its name from the working folder, open for lookups only.
FileHandle OpenFolder(const char* name) {
    return FileHandle(::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Opens what the name holds in the folder, a link itself included, for looking at it and for
// lookups in it only, and reads its status; false, with errno set, when it cannot be.
bool Look(int folder, const char* name, FileHandle& handle, struct stat& status) {
    handle = FileHandle(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return handle.IsOpen() && ::fstat(handle.Get(), &status) == 0;
}

// Whether the handle is on the /proc file system, whose links the system makes.
bool InProc(int handle) {
    struct statfs fileSystem {};
    return ::fstatfs(handle, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
}

// Opens what the name in the folder leads to, its links followed by the system, for looking at
// it and for lookups in it only, and reads its status; false, with errno set, when it cannot be.
bool LookThrough(int folder, const char* name, FileHandle& handle, struct stat& status) {
    handle = FileHandle(::openat(folder, name, O_PATH | O_CLOEXEC));
    return handle.IsOpen() && ::fstat(handle.Get(), &status) == 0;
}

// The text of the link that the handle holds; false, with errno set, when it cannot be read.
bool ReadLink(int link, std::string& target) {
    target.assign(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return true;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

std::string WalkToFile(const std::string& name, PathInFolder& found) {
    std::deque<std::string> rest;
    PutInFront(name, rest);
    if (rest.empty())
        return SystemText(name.empty() ? ENOENT : EISDIR);
    FileHandle folder = OpenFolder(name.starts_with('/') ? "/" : ".");
    if (!folder.IsOpen())
        return SystemText(errno);
    // The folder reached, spelt as the name and its links lead there, for the reason text.
    std::string walked = name.starts_with('/') ? "/" : "";
    int links = 0;
    for (;;) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        FileHandle entry;
        struct stat status {};
        // Only the file itself need not exist: a handle not open then, for a file to be made.
        if (!Look(folder.Get(), part.c_str(), entry, status) && (errno != ENOENT || !rest.empty()))
            return SystemText(errno);
        // A link of /proc (a process's descriptor, /proc/self) may name no path at all, such as
        // "pipe:[4711]": the system follows it, when it belongs to the user or to root.
        if (entry.IsOpen() && S_ISLNK(status.st_mode) && InProc(entry.Get()) &&
            (status.st_uid == ::geteuid() || status.st_uid == 0)) {
            if (++links > kMaxLinks)
                return SystemText(ELOOP);
            if (!LookThrough(folder.Get(), part.c_str(), entry, status))
                return SystemText(errno);
        }
        if (entry.IsOpen() && S_ISLNK(status.st_mode)) {
            if (++links > kMaxLinks)
                return SystemText(ELOOP);
            if (status.st_uid != ::geteuid() && status.st_uid != 0)
                return "Link \"" + walked + part + "\" belongs to another user";
            std::string target;
            if (!ReadLink(entry.Get(), target))
                return SystemText(errno);
            if (target.starts_with('/')) {
                folder = OpenFolder("/");
                if (!folder.IsOpen())
                    return SystemText(errno);
                walked.assign(1, '/');
            }
            PutInFront(target, rest);
            if (rest.empty())
                return SystemText(EISDIR);
            continue;
        }
        if (rest.empty()) {
            found.folder = std::move(folder);
            found.leaf = part;
            found.file = std::move(entry);
            found.status = status;
            return {};
        }
        if (!S_ISDIR(status.st_mode))
            return SystemText(ENOTDIR);
        folder = std::move(entry);
        walked += part + "/";
    }
}
