/*
 * Implements the camera's size clamping, its moves in camera space and the perspective projection
 * with its inverse.
 */
#include "engine/camera.h"

#include <algorithm>

namespace engine {

Camera::Camera(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      focal_length_(kFocalLengthPerWidth * static_cast<float>(width_)) {
}

void Camera::Move(const Vec3& camera_vector) {
    transform_.SetOrigin(transform_.GetOrigin() + transform_.ThisToOtherDirection(camera_vector));
}

std::optional<Vec2> Camera::Perspective(const Vec3& p) const {
    // The negated test also rejects a NaN z.
    if (!(p.z > 0.0f))
        return std::nullopt;
    return Vec2(0.5f * static_cast<float>(width_) + focal_length_ * p.x / p.z,
                0.5f * static_cast<float>(height_) + focal_length_ * p.y / p.z);
}

Vec3 Camera::InvPerspective(const Vec2& screen, float depth) const {
    // Undoes Perspective: at width 1024 (f = 614.4), screen x 1126.4 at depth 2 gives x = 2.
    return Vec3((screen.x - 0.5f * static_cast<float>(width_)) * depth / focal_length_,
                (screen.y - 0.5f * static_cast<float>(height_)) * depth / focal_length_, depth);
}

} // namespace engine
