#include "base/fatal_exit.h"
#include "base/print_error.h"
#include "engine/sector.h"
#include "shell/app_base.h"

ModelNode* AppBase::FindMesh(std::string_view name, bool mustExist) {
    ModelNodeRef* ref = modelNodes_.Find(name);
    if (ref == nullptr && mustExist) {
        PrintError("Cannot find mesh \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return ref != nullptr ? ref->GetNode() : nullptr;
}

ModelNode* AppBase::PickMesh(int x, int y, bool topmost) {
    if (!followCamera_ || !currentSector_)
        return nullptr;
    const engine::Vec2 screen(static_cast<float>(x), static_cast<float>(screenHeight_ - y));
    const engine::Vec3 start = followCamera_->GetCameraPosition();
    const engine::Vec3 end =
        followCamera_->CameraToWorld(followCamera_->InvPerspective(screen, 50000.0f));
    const auto hit = currentSector_->HitBeam(start, end);
    if (!hit)
        return nullptr;
    // The node of the very mesh that was hit, even where another node bears the same name; the
    // terrain and other meshes of the map are no model nodes.
    ModelNode* node = nullptr;
    for (ModelNodeRef* ref = modelNodes_.Head(); ref; ref = ModelNodeRefList::NextOf(ref)) {
        if (ref->GetNode()->GetMeshWrapper() == hit->mesh) {
            node = ref->GetNode();
            break;
        }
    }
    if (!topmost || node == nullptr)
        return node;
    while (node->GetParent() != nullptr)
        node = node->GetParent();
    return node;
}
