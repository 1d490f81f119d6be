/*
 * Implements the level-of-detail object. The constructor packs the given models to the front of
 * models_ and hides all but level 0. UpdateLOD, given the camera position, swaps current_ to the
 * model its distance selects and carries the placement across. Show and Hide keep the visibility
 * in hidden_, which UpdateLOD also reads, so a hidden object stays hidden across switches. The
 * anchors, the radius circle, the leader line and the camera distance all measure from current_,
 * so they follow whichever level is in the scene. Release takes everything down and leaves the
 * object list last.
 */
#include "scene3d/lod_mesh.h"

#include "base/globals.h"
#include "protocol/world_services.h"
#include "shell/app_base.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of chords in the ground circle that DrawRadius asks for.
constexpr int kCircleSegments = 32;

double Distance(const engine::Vec3& a, const engine::Vec3& b) {
    // Each coordinate is widened before subtracting, so the differences and the sum of squares are
    // taken in double rather than float.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

LODMesh::LODMesh(std::string_view name, int id, ModelNode* model1, double threshold1,
                 ModelNode* model2, double threshold2, ModelNode* model3, double threshold3,
                 ModelNode* model4)
    : ModelObject(name, id), thresholds_{threshold1, threshold2, threshold3} {
    // A gap would let a level switch reach a missing model.
    for (ModelNode* model : {model1, model2, model3, model4})
        if (model != nullptr)
            models_[modelCount_++] = model;
    // With no model at all, current_ stays null and kind_ falls back to kPlain; the methods below
    // check current_ or modelCount_ before using it.
    current_ = models_[0];
    kind_ = current_ != nullptr ? current_->GetKind() : ModelNode::kPlain;
    for (int i = 0; i < modelCount_; ++i) {
        models_[i]->SetOwner(this);
        // level_ starts at 0, so only the first present model stays visible; with three models,
        // models 1 and 2 are hidden.
        if (i != level_)
            models_[i]->Hide(true);
    }
    g_app->GetObjects().Add(this);
}

LODMesh::~LODMesh() = default;

void LODMesh::Release() {
    for (ModelNode*& model : models_) {
        if (model != nullptr)
            model->Remove();
        model = nullptr;
    }
    current_ = nullptr;
    CloseWindows();
    // The following camera is cleared only when it targets this object, so it is not left pointing
    // at it.
    FollowCamera* camera = g_app->GetFollowCamera();
    if (camera != nullptr && camera->GetTarget() == this)
        camera->SetTarget(nullptr, nullptr);
    for (auto& viewpoint : viewpoints_)
        viewpoint.reset();
    ReleaseAgents();
    g_world->ForgetObject(this);
    // Takes this very object out, also when another object bears its name.
    g_app->GetObjects().Remove(this);
}

void LODMesh::UpdateLOD(const engine::Vec3& camera) {
    // With one model or none there is no level to switch to, and current_ is never dereferenced
    // while null.
    if (modelCount_ < 2)
        return;
    const double d = Distance(camera, current_->GetPosition());
    // Example: with thresholds 50, 100, 200, d = 120 is below 200 but not below 100, giving level
    // 2; d = 250 gives level 3, which is refused below when there are only three models.
    int level = 3;
    if (d < thresholds_[2]) {
        level = 2;
        if (d < thresholds_[1]) {
            level = 1;
            if (d < thresholds_[0])
                level = 0;
        }
    }
    // Refusing a level at or past modelCount_ keeps the index inside the packed models; an
    // unchanged level skips a needless hide and show.
    if (level >= modelCount_ || level == level_)
        return;
    level_ = level;
    ModelNode* next = models_[level];
    // The placement is copied before the old model is hidden, so the new one appears where the old
    // one stood.
    next->CopyPlacement(current_);
    current_->Hide(true);
    current_ = next;
    // While the object is hidden, the new model stays hidden too; Show reveals it later through
    // current_.
    if (!hidden_)
        current_->Show(true);
}

void LODMesh::Show() {
    if (!hidden_)
        return;
    if (current_ != nullptr)
        current_->Show(true);
    ShowWindows(true);
    hidden_ = false;
}

void LODMesh::Hide() {
    if (hidden_)
        return;
    if (current_ != nullptr)
        current_->Hide(true);
    ShowWindows(false);
    hidden_ = true;
}

void LODMesh::SetViewpoint(int slot, std::unique_ptr<CameraViewpoint>&& viewpoint) {
    if (slot < 0 || slot >= kViewpointSlots)
        return;
    viewpoints_[slot] = std::move(viewpoint);
}

const CameraViewpoint* LODMesh::GetViewpoint(int slot) const {
    return slot >= 0 && slot < kViewpointSlots ? viewpoints_[slot].get() : nullptr;
}

const CameraViewpoint* LODMesh::FirstViewpoint() {
    viewpointCursor_ = -1;
    return NextViewpoint();
}

const CameraViewpoint* LODMesh::NextViewpoint() {
    // Ten tries after the cursor wrap from 9 to 0: cursor 9 with i = 1 gives slot 0, and when only
    // the cursor's slot is filled, i = 10 brings that slot back.
    for (int i = 1; i <= kViewpointSlots; ++i) {
        // From the cursor -1 the walk runs from slot 0 to slot 9.
        const int slot = (viewpointCursor_ + i + kViewpointSlots) % kViewpointSlots;
        if (viewpoints_[slot]) {
            viewpointCursor_ = slot;
            return viewpoints_[slot].get();
        }
    }
    // Resetting to -1 makes the next call start again from slot 0.
    viewpointCursor_ = -1;
    return nullptr;
}

void LODMesh::DrawRadius(int colour) {
    // Written as !(radius > 0) so that a NaN radius, for which every comparison is false, also
    // draws nothing.
    if (!(GetRadius() > 0.0) || hidden_ || current_ == nullptr)
        return;
    const engine::Vec3 position = current_->GetPosition();
    g_app->DrawGroundCircle(position.x, position.z, GetRadius(), kCircleSegments, colour);
}

void LODMesh::UpdateCameraDistance() {
    const FollowCamera* camera = g_app->GetFollowCamera();
    if (camera == nullptr || current_ == nullptr)
        return;
    // Without a camera or a model, the old value stays, which is -1 before the first measurement.
    cameraDistance_ = Distance(current_->GetPosition(), camera->GetCameraPosition());
}

engine::Vec3 LODMesh::GetAnchorPosition() const {
    return Anchored(windowAnchor_);
}

engine::Vec3 LODMesh::GetBatchAnchorPosition() const {
    return Anchored(batchAnchor_);
}

engine::Vec3 LODMesh::Anchored(const engine::Vec3& offset) const {
    // With no model, the offset itself is returned as the world point, as if measured from the
    // origin without turning.
    if (current_ == nullptr)
        return offset;
    const engine::Transform placement = current_->GetTransform();
    // Only the direction part of the transform turns the offset; the model's origin is then added
    // once.
    return placement.GetOrigin() + placement.ThisToOtherDirection(offset);
}

std::optional<glm::vec2> LODMesh::WindowAnchorOnScreen() const {
    return g_app->PointOnScreen(GetAnchorPosition());
}

std::optional<glm::vec2> LODMesh::BatchAnchorOnScreen() const {
    return g_app->PointOnScreen(GetBatchAnchorPosition());
}

void LODMesh::DrawLeaderLine(int colour) {
    if (current_ != nullptr)
        g_app->DrawLine3D(GetAnchorPosition(), current_->GetPosition(), colour);
}

std::optional<glm::vec2> LODMesh::MarkerScreenPoint(const glm::vec3& origin, float rise) const {
    // The rise is added along world y, so icons climb straight up whatever the model's heading.
    return g_app->PointOnScreen(origin + glm::vec3(0.0f, rise, 0.0f));
}
