/*
 * Wraps the engine camera, and most methods forward straight to it. Update places and turns the
 * camera from the target's current model transform and the viewpoint's offsets. The target and the
 * viewpoint are raw pointers set by SetTarget, and they must stay valid while they are followed.
 */
#include "shell/follow_camera.h"

#include "shell/camera_viewpoint.h"
#include "shell/model_node.h"
#include "shell/model_object.h"

// The camera is held by reference, so it must outlive this object; the sector is handed to the
// camera and not kept here.
FollowCamera::FollowCamera(engine::Camera& camera, std::shared_ptr<engine::Sector> sector)
    : camera_(camera) {
    camera_.SetSector(std::move(sector));
}

void FollowCamera::SetTarget(ModelObject* target, const CameraViewpoint* viewpoint) {
    target_ = target;
    viewpoint_ = viewpoint;
}

bool FollowCamera::Update(bool setPosition, bool lookAt, bool useObjectUp) {
    if (target_ == nullptr || viewpoint_ == nullptr)
        return false;
    const ModelNode* model = target_->GetCurrentModel();
    if (model == nullptr)
        return false;
    // The offsets are turned by the model's rotation and added to its origin; an eye offset of (0,
    // 2, -5) on an unrotated model at (10, 0, 10) gives (10, 2, 5).
    const engine::Transform placement = model->GetTransform();
    const engine::Vec3& p = placement.GetOrigin();
    if (setPosition)
        SetCameraPosition(p + placement.ThisToOtherDirection(viewpoint_->GetEyeOffset()));
    // Without lookAt, only the position may have changed, and the call still returns true.
    if (!lookAt)
        return true;
    const engine::Vec3 up =
        useObjectUp ? placement.ThisToOtherDirection(engine::Vec3(0, 1, 0)) : engine::Vec3(0, 1, 0);
    // The look is taken from the position just set, since LookAt measures from the camera's
    // current position.
    LookAt(p + placement.ThisToOtherDirection(viewpoint_->GetTargetOffset()), up);
    return true;
}

void FollowCamera::SetCameraPosition(const engine::Vec3& position) {
    camera_.SetPosition(position);
}

engine::Vec3 FollowCamera::GetCameraPosition() const {
    return camera_.GetPosition();
}

void FollowCamera::LookAt(const engine::Vec3& point, const engine::Vec3& up) {
    // The point becomes a direction from the current position, whereas LookAlong passes its
    // direction on unchanged.
    camera_.LookAt(point - camera_.GetPosition(), up);
}

void FollowCamera::LookAlong(const engine::Vec3& direction, const engine::Vec3& up) {
    camera_.LookAt(direction, up);
}

engine::Vec3 FollowCamera::GetForward() const {
    return camera_.GetForward();
}

engine::Transform& FollowCamera::GetTransform() {
    return camera_.GetTransform();
}

void FollowCamera::Move(const engine::Vec3& cameraVector) {
    camera_.Move(cameraVector);
}

void FollowCamera::RotateThis(const engine::Vec3& axis, float angle) {
    camera_.RotateThis(axis, angle);
}

engine::Vec3 FollowCamera::CameraToWorld(const engine::Vec3& point) const {
    return camera_.CameraToWorld(point);
}

engine::Vec3 FollowCamera::WorldToCamera(const engine::Vec3& point) const {
    return camera_.WorldToCamera(point);
}

std::optional<engine::Vec2> FollowCamera::Perspective(const engine::Vec3& cameraPoint) const {
    return camera_.Perspective(cameraPoint);
}

engine::Vec3 FollowCamera::InvPerspective(const engine::Vec2& screen, float depth) const {
    return camera_.InvPerspective(screen, depth);
}
