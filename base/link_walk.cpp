#include "base/link_walk.h"

#include "base/system_text.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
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

// Opens the folder for lookups; false, with errno set, when it cannot be, a link included.
bool OpenFolder(int at, const char* name, FileHandle& folder) {
    folder = FileHandle(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.IsOpen();
}

// The text of the link; false, with errno set, when it cannot be read.
bool ReadLink(int folder, const std::string& name, std::string& target) {
    target.assign(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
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
    FileHandle folder;
    if (!OpenFolder(AT_FDCWD, name.starts_with('/') ? "/" : ".", folder))
        return SystemText(errno);
    // The folder reached, spelt as the name and its links lead there, for the reason text.
    std::string walked = name.starts_with('/') ? "/" : "";
    int links = 0;
    for (;;) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        struct stat status {};
        if (::fstatat(folder.Get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
            (errno != ENOENT || !rest.empty()))
            return SystemText(errno);
        if (S_ISLNK(status.st_mode)) {
            if (++links > kMaxLinks)
                return SystemText(ELOOP);
            if (status.st_uid != ::geteuid() && status.st_uid != 0)
                return "Link \"" + walked + part + "\" belongs to another user";
            std::string target;
            if (!ReadLink(folder.Get(), part, target))
                return SystemText(errno);
            if (target.starts_with('/')) {
                if (!OpenFolder(AT_FDCWD, "/", folder))
                    return SystemText(errno);
                walked.assign(1, '/');
            }
            PutInFront(target, rest);
            if (rest.empty())
                return SystemText(EISDIR);
            continue;
        }
        if (rest.empty()) {
            // The file, or the name of one to be made.
            found.folder = std::move(folder);
            found.leaf = part;
            return {};
        }
        if (!OpenFolder(folder.Get(), part.c_str(), folder))
            return SystemText(errno);
        walked += part + "/";
    }
}
