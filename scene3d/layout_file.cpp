#include "scene3d/editor_app.h"

#include "base/file_save.h"
#include "base/print_error.h"
#include "scene3d/layout_text.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

#include <string>
#include <vector>

bool EditorApp::SaveLayout(const std::string& fileName) {
    std::vector<LayoutLine> lines;
    for (WindowedObject* object = GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object)) {
        const ModelNode& model = *static_cast<ModelObject*>(object)->GetCurrentModel();
        lines.push_back(
            {object->GetName(), model.GetPosition().x, model.GetPosition().z, model.GetHeading()});
    }
    const std::string text = LayoutText(lines);

    const std::string reason = SaveWholeFile(fileName, text);
    if (reason.empty())
        return true;
    // The line is made whole first: it holds two texts, and an error format takes one.
    PrintError(("Cannot write \"" + fileName + "\": " + reason).c_str());
    return false;
}
