/*
 * Routes mouse clicks and popup menu commands to camera modes and vehicle visibility. The first
 * handler that applies takes the click: hiding a visible menu, the analyser, a right click opening
 * the menu, a selection in the hovered window, and finally picking a vehicle to follow or
 * detaching. Menu items 1 to 6 match the entries of kMenuItems in order.
 */
#include "scene3d/app3d.h"

#include "overlay/popup_menu.h"
#include "protocol/com_analyzer.h"
#include "scene3d/lod_mesh.h"
#include "shell/model_node.h"
#include "shell/window_clicks.h"

namespace {

// The menu's items that show the vehicles.
constexpr int kShowFollowedOnly = 5;
// Positions counted from 1 in the camera menu's item list.
constexpr int kShowAll = 6;

} // namespace

void App3D::OnMouseDown(int x, int y, int button) {
    // Only buttons 1 and 2 are handled; others are ignored.
    if (button != 1 && button != 2)
        return;
    PopupMenu* menu = GetPopupMenu();
    // The click that closes the menu does nothing else.
    if (menu != nullptr && menu->IsVisible()) {
        menu->Hide();
        return;
    }
    if (IsAnalyzerShown()) {
        g_comAnalyzer.OnClick(x, y, button);
        return;
    }
    if (button == 2) {
        if (menu != nullptr) {
            menu->MoveTo(x, y);
            menu->Show();
        }
        return;
    }
    if (ToggleSelectionAt(hover_.GetHoveredWindow(), x, y, true))
        return;
    // Camera mode 0 is set first, as StaticView also does, before following or detaching.
    SetCameraMode(0);
    const ModelNode* node = PickMesh(x, y, true);
    // A click on empty space or on a non-vehicle object detaches the camera.
    ModelObject* owner = node != nullptr ? node->GetOwner() : nullptr;
    // Every displayed object of the 3D program is a LODMesh.
    if (owner != nullptr && owner->GetKind() == DisplayedObject::kVehicle)
        Follow(static_cast<LODMesh&>(*owner));
    else
        DetachAndLevel();
}

void App3D::OnMouseUp(int, int, int) {
}

void App3D::OnMouseMove(int, int) {
}

void App3D::OnMenuCommand(int item) {
    switch (item) {
    case 1:
        StaticView();
        break;
    case 2:
        StartFlyby1();
        break;
    case 3:
        StartFlyby2();
        break;
    case 4:
        // Sets mode 0 as well, which DetachAndLevel alone does not do.
        SetCameraMode(0);
        DetachAndLevel();
        break;
    case kShowFollowedOnly:
    case kShowAll: {
        const FollowCamera* camera = GetFollowCamera();
        // With no follow camera or no target, followed is null, so item 5 hides every vehicle.
        const ModelObject* followed = camera != nullptr ? camera->GetTarget() : nullptr;
        for (WindowedObject* object = GetObjects().Head(); object != nullptr;
             object = WindowedObjectList::NextOf(object)) {
            if (object->GetKind() != DisplayedObject::kVehicle)
                continue;
            auto* vehicle = static_cast<LODMesh*>(object);
            if (item == kShowAll || vehicle == followed)
                vehicle->Show();
            else
                vehicle->Hide();
        }
        break;
    }
    default:
        break;
    }
}
