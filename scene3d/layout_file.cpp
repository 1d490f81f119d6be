#include "scene3d/editor_app.h"

#include "shell/model_node.h"
#include "shell/model_object.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes the text into a new file and closes it; false when any step fails.
bool WriteAndClose(int fd, const std::string& text) {
    const bool written = WriteAll(fd, text);
    return ::close(fd) == 0 && written;
}

mode_t NewFileMode() {
    // The only way to read the mask is to set it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

    // A new file beside the old one replaces it only once it is whole, so a failing write
    // leaves the old layout as it was.
    std::string temporary = fileName + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd >= 0) {
        const bool modeSet = ::fchmod(fd, NewFileMode()) == 0;
        const bool written = WriteAndClose(fd, text);
        const bool saved =
            modeSet && written && std::rename(temporary.c_str(), fileName.c_str()) == 0;
        if (!saved)
            std::remove(temporary.c_str());
        return saved;
    }
    // The folder takes no new file: the old one is written in place.
    const int inPlace = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return inPlace >= 0 && WriteAndClose(inPlace, text);
}
