#include "scene3d/editor_app.h"

#include "base/file_save.h"
#include "base/print_error.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

#include <algorithm>
#include <cstdio>
#include <string>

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

    const std::string reason = SaveWholeFile(fileName, text);
    if (reason.empty())
        return true;
    // The line is made whole first: it holds two texts, and an error format takes one.
    PrintError(("Cannot write \"" + fileName + "\": " + reason).c_str());
    return false;
}
