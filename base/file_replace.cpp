#include "base/file_replace.h"

#include "base/file_handle.h"
#include "base/file_write.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// A new file of the mode (under the mask) in the folder, named after the leaf and six random
// characters that no other file there has; its name goes to `name`.
FileHandle CreateBeside(const PathInFolder& path, mode_t mode, std::string& name) {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kAttempts = 100;
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name = path.leaf + '.';
        for (int i = 0; i < 6; ++i)
            name += kCharacters[pick(random)];
        FileHandle file(::openat(path.folder.Get(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (file.IsOpen() || errno != EEXIST)
            return file;
    }
    return {};
}

// Fills the new file and flushes it: 0 or the failing step's error number.
int Fill(FileHandle& file, const struct stat* old, const std::string& text) {
    // Root's save stays the owner's file, so that the owner's next save still works; a change of
    // owner clears the set-id bits, so the permissions come after.
    if (old != nullptr && ::geteuid() == 0 && ::fchown(file.Get(), old->st_uid, old->st_gid) != 0)
        return errno;
    if (old != nullptr && ::fchmod(file.Get(), old->st_mode & 07777) != 0)
        return errno;
    std::size_t written = 0;
    if (const int error = WriteFromStart(file.Get(), text, text.size(), written))
        return error;
    if (::fsync(file.Get()) != 0)
        return errno;
    return file.Close();
}

} // namespace

int ReplaceFile(const PathInFolder& path, const struct stat* old, const std::string& text,
                bool& created) {
    // Beside an old file the new one is its user's alone until it takes the old one's
    // permissions, so that nobody else opens it meanwhile; without one, the mask decides.
    std::string name;
    FileHandle file = CreateBeside(path, old != nullptr ? 0600 : 0666, name);
    created = file.IsOpen();
    if (!created)
        return errno;
    int error = Fill(file, old, text);
    if (error == 0 &&
        ::renameat(path.folder.Get(), name.c_str(), path.folder.Get(), path.leaf.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(path.folder.Get(), name.c_str(), 0);
        return error;
    }
    // The rename lives in the folder: flush it too. A folder that cannot be read cannot be
    // flushed; the new file is in place all the same.
    FileHandle folder(::openat(path.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        ::fsync(folder.Get());
    return 0;
}
