/*
 * Handles EditorApp's edit-mode input. E toggles edit mode; in edit mode a left click picks the
 * selection. With an object selected, movement keys shift or turn its current model across the
 * terrain by fixed steps. Any key or click the edit mode does not use goes to App3D.
 */
#include "scene3d/editor_app.h"

#include "overlay/popup_menu.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

#include <cctype>
#include <cstdio>

namespace {

// One degree in radians, so headings are in radians.
constexpr double kOneDegree = 3.1415927 / 180.0;
// The terrain's extent is cut into this many steps.
constexpr double kStepsPerExtent = 2048.0;

} // namespace

EditorApp::EditorApp(engine::Environment* registry) : App3D(registry) {
}

EditorApp::~EditorApp() = default;

void EditorApp::OnKey(int key) {
    if (key == 'E' || key == 'e') {
        editMode_ = !editMode_;
        std::printf("Edit Mode %s.\n", editMode_ ? "ON" : "OFF");
        if (editMode_) {
            PopupMenu* menu = GetPopupMenu();
            if (menu != nullptr && menu->IsVisible())
                menu->Hide();
        } else {
            SaveLayout("editor.txt");
            selected_ = nullptr;
        }
        return;
    }
    // With a selection, the movement keys never reach App3D; without one, every key does.
    if (selected_ == nullptr || !EditSelection(key))
        App3D::OnKey(key);
}

bool EditorApp::EditSelection(int key) {
    ModelNode* model = selected_->GetCurrentModel();
    const engine::Vec3 position = model->GetPosition();
    double x = position.x;
    double z = position.z;
    double heading = model->GetHeading();
    if (!stepX_) {
        // The steps are set once, from the terrain size at the first edit: a terrain 4096 wide
        // gives an x step of 2.
        stepX_ = GetTerrainSize().x / kStepsPerExtent;
        stepZ_ = GetTerrainSize().z / kStepsPerExtent;
    }
    // std::toupper is applied only to 0 to 127, since values outside the unsigned char range are
    // undefined for it; this makes "a" and "A" act alike.
    switch (key >= 0 && key < 128 ? std::toupper(key) : key) {
    case 'D':
        x += *stepX_;
        break;
    case 'A':
        x -= *stepX_;
        break;
    case 'W':
        z += *stepZ_;
        break;
    case 'S':
        z -= *stepZ_;
        break;
    case ']':
        heading += kOneDegree;
        break;
    case '[':
        heading -= kOneDegree;
        break;
    default:
        return false;
    }
    // Only x, z and the heading are given; the model is placed onto the terrain from them.
    model->PlaceOnTerrainClamped(x, z, heading, false);
    return true;
}

void EditorApp::OnMouseDown(int x, int y, int button) {
    if (!editMode_) {
        App3D::OnMouseDown(x, y, button);
        return;
    }
    if (button != 1)
        return;
    const ModelNode* node = PickMesh(x, y, true);
    // A click on empty ground clears the selection.
    selected_ = node != nullptr ? node->GetOwner() : nullptr;
    if (selected_ != nullptr)
        std::printf("Editing LODMesh \"%s\".\n", selected_->GetName().c_str());
}

void EditorApp::ObjectReleased(const DisplayedObject* object) {
    // Clears the pointer so that no later key edits a released object.
    if (object == selected_)
        selected_ = nullptr;
}
