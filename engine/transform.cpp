#include "engine/transform.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

// glm matrices are built column by column: Mat3(c0, c1, c2).

Mat3 RotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat3(Vec3(1, 0, 0), Vec3(0, c, s), Vec3(0, -s, c));
}

Mat3 RotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat3(Vec3(c, 0, -s), Vec3(0, 1, 0), Vec3(s, 0, c));
}

Mat3 RotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat3(Vec3(c, s, 0), Vec3(-s, c, 0), Vec3(0, 0, 1));
}

Mat3 Rotation(const Vec3& axis, float angle) {
    const float length = glm::length(axis);
    if (!(length > 1e-12f))
        return Mat3(1.0f);
    const Vec3 a = axis / length;
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // Rodrigues' formula; with a = x, y or z it gives RotationX/Y/Z exactly.
    return Mat3(Vec3(t * a.x * a.x + c, t * a.x * a.y + s * a.z, t * a.x * a.z - s * a.y),
                Vec3(t * a.x * a.y - s * a.z, t * a.y * a.y + c, t * a.y * a.z + s * a.x),
                Vec3(t * a.x * a.z + s * a.y, t * a.y * a.z - s * a.x, t * a.z * a.z + c));
}

Vec3 Transform::OtherToThis(const Vec3& p) const {
    return glm::transpose(rotation_) * (p - origin_);
}

void Transform::RotateThis(const Vec3& axis, float angle) {
    rotation_ = rotation_ * Rotation(axis, angle);
    Orthonormalize();
}

void Transform::RotateOther(const Vec3& axis, float angle) {
    rotation_ = Rotation(axis, angle) * rotation_;
    Orthonormalize();
}

void Transform::LookAt(const Vec3& direction, const Vec3& up) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f))
        return;
    const Vec3 z = direction / length;
    Vec3 x = glm::cross(up, z);
    if (!(glm::length(x) > 1e-6f))
        x = rotation_[0] - glm::dot(rotation_[0], z) * z;
    if (!(glm::length(x) > 1e-6f))
        x = glm::cross(std::abs(z.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0), z);
    x = glm::normalize(x);
    rotation_ = Mat3(x, glm::cross(z, x), z);
}

// Repeated small turns (a manual camera over many frames) would let rounding skew the axes; one
// Gram-Schmidt pass per turn keeps them orthonormal.
void Transform::Orthonormalize() {
    const Vec3 z = glm::normalize(rotation_[2]);
    const Vec3 x = glm::normalize(rotation_[0] - glm::dot(rotation_[0], z) * z);
    rotation_ = Mat3(x, glm::cross(z, x), z);
}

} // namespace engine
