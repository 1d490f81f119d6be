#include "scene3d/editor_app.h"

#include "base/file_save.h"
#include "base/print_error.h"
#include "base/reason_line.h"
#include "scene3d/layout_text.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

#include <cstdio>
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

    const SaveResult result = SaveWholeFile(fileName, text);
    if (!result.folderNotFlushed.empty()) {
        // The layout holds the name by now: the failure line, which says the old file stays,
        // would not be true.
        std::printf("Warning: Cannot flush the folder of \"%s\"!\n", fileName.c_str());
        PrintReasonLine(result.folderNotFlushed);
    }
    if (result.reason.empty())
        return true;
    // The line is made whole first: it holds two texts, and an error format takes one.
    PrintError(("Cannot write \"" + fileName + "\": " + result.reason).c_str());
    return false;
}
