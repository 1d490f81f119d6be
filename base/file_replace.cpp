#include "base/file_replace.h"

#include "base/file_handle.h"
#include "base/file_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file of the mode (under the mask) in the folder, named after the leaf and six random
// characters that no other file there has; its name goes to `name`. 0 or the error number of
// the last attempt.
int CreateBeside(const PathInFolder& path, mode_t mode, FileHandle& file, std::string& name) {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kAttempts = 100;
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        name = path.leaf + '.';
        for (int i = 0; i < 6; ++i)
            name += kCharacters[pick(random)];
        file = FileHandle(::openat(path.folder.Get(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        error = file.IsOpen() ? 0 : errno;
    }
    return error;
}

// Whether the error of giving a file an owner or group says that it may not be given.
bool Refused(int error) {
    return error == EPERM || error == EINVAL;
}

// Gives the new file the old one's owner and group: 0, or the error number of the refusal.
int TakeOwner(int file, const struct stat& old) {
    // Root's save stays the owner's file, so that the owner's next save still works; anyone else
    // is the owner here and gives the group.
    const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
    return ::fchown(file, owner, old.st_gid) != 0 ? errno : 0;
}

// Fills the new file, gives it the old one's permissions where there is one, and flushes it: 0
// or the failing step's error number.
int Fill(FileHandle& file, const struct stat* old, const std::string& text) {
    std::size_t written = 0;
    if (const int error = WriteFromStart(file.Get(), text, text.size(), written))
        return error;
    // A change of owner, and a write by anyone but root, clear the set-id bits: the permissions
    // come after both.
    if (old != nullptr && ::fchmod(file.Get(), old->st_mode & 07777) != 0)
        return errno;
    if (::fsync(file.Get()) != 0)
        return errno;
    return file.Close();
}

// Whether the error of renameat2 says that the file system or the system lacks its flags.
bool FlagsRefused(int error) {
    return error == EINVAL || error == ENOSYS;
}

// Flushes the folder, where the names live: 0 or the error number of the flush. A folder that
// cannot be read cannot be flushed, which is no failure; the new file holds the name all the
// same.
int FlushFolder(const PathInFolder& path) {
    FileHandle folder(::openat(path.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return 0;
    return ::fsync(folder.Get()) != 0 ? errno : 0;
}

// Whether the name in the folder holds the object of that status (a link not followed).
bool Holds(int folder, const std::string& name, const struct stat& object) {
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           status.st_dev == object.st_dev && status.st_ino == object.st_ino;
}

// Gives the new file, whole and flushed under `name` and of the status `made`, the leaf's name,
// or removes it.
ReplaceResult TakeName(const PathInFolder& path, const std::string& name, const struct stat& made) {
    const int folder = path.folder.Get();
    const char* leaf = path.leaf.c_str();
    const bool exchange = path.file.IsOpen();
    int error = 0;
    if (::renameat2(folder, name.c_str(), folder, leaf,
                    exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
        if (exchange && !Holds(folder, name, path.status)) {
            // Should the exchange back fail, what came out stays under the new file's name; what
            // another process put there meanwhile is not removed either.
            if (::renameat2(folder, name.c_str(), folder, leaf, RENAME_EXCHANGE) != 0)
                return {.error = errno};
            if (Holds(folder, name, made))
                ::unlinkat(folder, name.c_str(), 0);
            return {.notTheFileFound = true};
        }
        // The old file, now under the new one's name, goes. Were its removal to fail, it would
        // stay there, the save done all the same.
        if (exchange)
            ::unlinkat(folder, name.c_str(), 0);
    } else {
        error = errno;
        // Where the file system has neither flag, a plain rename takes the name.
        if (FlagsRefused(error))
            error = ::renameat(folder, name.c_str(), folder, leaf) == 0 ? 0 : errno;
    }
    if (error != 0) {
        ::unlinkat(folder, name.c_str(), 0);
        return {.error = error};
    }
    return {.folderFlushError = FlushFolder(path)};
}

} // namespace

ReplaceResult ReplaceFile(const PathInFolder& path, const std::string& text) {
    const struct stat* old = path.file.IsOpen() ? &path.status : nullptr;
    // Beside an old file the new one is its user's alone until it takes the old one's
    // permissions, so that nobody else opens it meanwhile; without one, the mask decides.
    std::string name;
    FileHandle file;
    if (const int error = CreateBeside(path, old != nullptr ? 0600 : 0666, file, name))
        return {.error = error, .inPlace = old != nullptr};
    struct stat made {};
    if (::fstat(file.Get(), &made) != 0) {
        const int error = errno;
        ::unlinkat(path.folder.Get(), name.c_str(), 0);
        return {.error = error};
    }
    const int ownerError = old != nullptr ? TakeOwner(file.Get(), *old) : 0;
    const int error = ownerError != 0 ? ownerError : Fill(file, old, text);
    if (error != 0) {
        ::unlinkat(path.folder.Get(), name.c_str(), 0);
        // A new file that cannot have the old one's owner and group would take the file away
        // from them: the old one is written over instead.
        if (Refused(ownerError))
            return {.inPlace = true};
        return {.error = error};
    }
    return TakeName(path, name, made);
}
