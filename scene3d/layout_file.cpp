#include "scene3d/editor_app.h"

#include "shell/model_node.h"
#include "shell/model_object.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// ", x, z, heading" of the model, as editor.txt has it.
std::string Values(const ModelNode& model) {
    const engine::Vec3 position = model.GetPosition();
    const char* const format = ", %8.4f, %8.4f, %6.4f\n";
    const double x = position.x, z = position.z, heading = model.GetHeading();
    const int length = std::snprintf(nullptr, 0, format, x, z, heading);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, x, z, heading);
    text.pop_back();
    return text;
}

// Writes the whole text; false when a write fails.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// An open file, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Writes the whole text and closes the file; false when any step fails.
    bool WriteAndClose(const std::string& text) {
        const bool written = WriteAll(fd_, text);
        return ::close(std::exchange(fd_, -1)) == 0 && written;
    }

private:
    int fd_;
};

mode_t NewFileMode() {
    // The only way to read the mask is to set it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The file that the name leads to through its symbolic links, which need not exist yet; empty
// when the links go round or cannot be read.
std::string FileBehindLinks(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path file = name;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error)))
            return file.string();
        const fs::path target = fs::read_symlink(file, error);
        if (error)
            return {};
        // A relative target starts from the link's folder; an absolute one replaces the path.
        file = file.parent_path() / target;
    }
    return {};
}

} // namespace

bool EditorApp::SaveLayout(const std::string& fileName) {
    std::size_t longest = 0;
    for (WindowedObject* object = GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object))
        longest = std::max(longest, object->GetName().size());
    std::string text;
    for (WindowedObject* object = GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object)) {
        const std::string& name = object->GetName();
        text += '"' + name + '"' + std::string(longest - name.size(), ' ');
        text += Values(*static_cast<ModelObject*>(object)->GetCurrentModel());
    }

    // A link stays a link: the file behind it is what gets written.
    const std::string file = FileBehindLinks(fileName);
    if (file.empty())
        return false;
    // An existing file that may not be written stays as it is; one that may is held open for
    // the in-place write below, and its replacement takes its permissions.
    OpenFile old(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old.IsOpen() && errno != ENOENT)
        return false;
    mode_t mode = NewFileMode();
    if (old.IsOpen()) {
        struct stat status {};
        if (::fstat(old.Get(), &status) != 0)
            return false;
        mode = status.st_mode & 07777;
    }

    // A new file beside the old one replaces it only once it is whole, so a failing write
    // leaves the old layout as it was.
    std::string temporary = file + ".XXXXXX";
    OpenFile replacement(::mkstemp(temporary.data()));
    if (replacement.IsOpen()) {
        const bool modeSet = ::fchmod(replacement.Get(), mode) == 0;
        const bool written = replacement.WriteAndClose(text);
        const bool saved = modeSet && written && std::rename(temporary.c_str(), file.c_str()) == 0;
        if (!saved)
            std::remove(temporary.c_str());
        return saved;
    }
    // The folder takes no new file: the old one is written in place.
    if (old.IsOpen())
        return ::ftruncate(old.Get(), 0) == 0 && old.WriteAndClose(text);
    OpenFile created(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return created.IsOpen() && created.WriteAndClose(text);
}
