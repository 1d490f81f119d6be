#pragma once

#include <memory>
#include <optional>

#include "engine/transform.h"

namespace engine {

class Sector;

// The eye of the 3D view. Its transform maps camera space to the world: camera space looks along
// +z with +y up and x to the right, and its origin is the camera position.
//
// The perspective, shared by the renderer, the overlays and picking: a camera-space point
// (x, y, z) with z > 0 lands on the screen at
//   sx = width / 2 + f * x / z,   sy = height / 2 + f * y / z
// in pixels from the picture's bottom-left corner (screen y grows upward), with the focal length
// f = kFocalLengthPerWidth * width, fixed when the camera is made.
class Camera {
public:
    static constexpr float kFocalLengthPerWidth = 0.6f;

    // A camera for a picture of width x height pixels (each at least 1), at the world origin,
    // looking along +z, in no sector.
    Camera(int width, int height);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    float GetFocalLength() const { return focal_length_; }

    // The sector the camera sees.
    const std::shared_ptr<Sector>& GetSector() const { return sector_; }
    void SetSector(std::shared_ptr<Sector> sector) { sector_ = std::move(sector); }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    const Vec3& GetPosition() const { return transform_.GetOrigin(); }
    void SetPosition(const Vec3& position) { transform_.SetOrigin(position); }
    // The camera's +z axis in the world.
    Vec3 GetForward() const { return transform_.GetRotation()[2]; }

    // Turns the camera to look along the direction with up towards up (see Transform::LookAt).
    void LookAt(const Vec3& direction, const Vec3& up) { transform_.LookAt(direction, up); }
    // Moves the camera by a vector given in camera space.
    void Move(const Vec3& camera_vector);
    // Turns the camera about an axis of camera space / of the world; the position stays.
    void RotateThis(const Vec3& axis, float angle) { transform_.RotateThis(axis, angle); }
    void RotateOther(const Vec3& axis, float angle) { transform_.RotateOther(axis, angle); }

    Vec3 CameraToWorld(const Vec3& p) const { return transform_.ThisToOther(p); }
    Vec3 WorldToCamera(const Vec3& p) const { return transform_.OtherToThis(p); }

    // The screen point of a camera-space point; nothing when it does not lie in front of the
    // camera (z <= 0).
    std::optional<Vec2> Perspective(const Vec3& camera_point) const;
    // The camera-space point at depth z that lands on the screen point.
    Vec3 InvPerspective(const Vec2& screen, float depth) const;

private:
    int width_;
    int height_;
    float focal_length_;
    Transform transform_;
    std::shared_ptr<Sector> sector_;
};

} // namespace engine
