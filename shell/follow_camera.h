#pragma once

#include "engine/camera.h"
#include "engine/transform.h"

#include <memory>
#include <optional>

class CameraViewpoint;
class ModelObject;
namespace engine {
class Sector;
} // namespace engine

// The one wrapper of the 3D view's camera: every part reads the camera position and turns world
// points to the screen through it, and it can follow a displayed object from one of the object's
// viewpoints. Camera space looks along +z with +y up; its origin is the camera position.
class FollowCamera {
public:
    // Puts the camera into the sector; no target.
    FollowCamera(engine::Camera& camera, std::shared_ptr<engine::Sector> sector);

    // Follows the object from the viewpoint (neither owned); (null, null) detaches.
    void SetTarget(ModelObject* target, const CameraViewpoint* viewpoint);
    ModelObject* GetTarget() const { return target_; }
    // With a target and a viewpoint: the camera moves to the viewpoint's eye (set position) and
    // looks at its target point (look at), both turned with the object's current model, with the
    // model's up or the world's up; false, and nothing moved, without them.
    bool Update(bool setPosition, bool lookAt, bool useObjectUp);

    void SetCameraPosition(const engine::Vec3& position);
    engine::Vec3 GetCameraPosition() const;
    // Turns the camera to look from its position at the point.
    void LookAt(const engine::Vec3& point, const engine::Vec3& up);
    void LookAlong(const engine::Vec3& direction, const engine::Vec3& up);
    // The camera's +z axis in the world.
    engine::Vec3 GetForward() const;
    engine::Transform& GetTransform();
    // Moves by a vector given in camera space.
    void Move(const engine::Vec3& cameraVector);
    // Turns about an axis of camera space.
    void RotateThis(const engine::Vec3& axis, float angle);
    engine::Vec3 CameraToWorld(const engine::Vec3& point) const;
    engine::Vec3 WorldToCamera(const engine::Vec3& point) const;
    // The screen point (pixels from the bottom left, y up) of a camera-space point; nothing for
    // a point that does not lie in front of the camera.
    std::optional<engine::Vec2> Perspective(const engine::Vec3& cameraPoint) const;
    // The camera-space point at that depth that lands on the screen point.
    engine::Vec3 InvPerspective(const engine::Vec2& screen, float depth) const;

private:
    engine::Camera& camera_;
    ModelObject* target_ = nullptr;
    const CameraViewpoint* viewpoint_ = nullptr;
};
