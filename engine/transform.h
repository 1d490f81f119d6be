#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The 3D world is left-handed with y up: x runs to the right, y up and z forward (into the
// screen). A camera that has not been turned looks along +z with +y up.
//
// Every rotation in the engine (models, camera, picking) follows the left-hand rule: seen from the
// positive end of the axis looking back at the origin, a positive angle turns clockwise. In
// numbers, a positive angle turns
//   about x: +y towards +z (so +z, a model's or the camera's forward, tips down towards -y);
//   about y: +z towards +x (a heading turns the forward axis to the right);
//   about z: +x towards +y (the right side rises).
// Angles are radians.

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
// Column-major 3x3 matrix: m[c] is column c, m * v transforms the column vector v.
using Mat3 = glm::mat3;

Mat3 RotationX(float angle);
Mat3 RotationY(float angle);
Mat3 RotationZ(float angle);
// Rotation about an arbitrary axis (need not be of unit length) in the same sense as the three
// above; the identity when the axis is (nearly) zero.
Mat3 Rotation(const Vec3& axis, float angle);

// A rigid placement: a rotation and an origin. It maps points of its own space ("this": a mesh's
// model space, or camera space) into its other space (the parent mesh's space or the world).
// The rotation is this-to-other: its columns are this space's axes seen in the other space. It
// must be a pure rotation (orthonormal); the engine's bounding volumes rely on that.
class Transform {
public:
    Transform() = default;
    Transform(const Mat3& rotation, const Vec3& origin) : rotation_(rotation), origin_(origin) {}

    const Mat3& GetRotation() const { return rotation_; }
    void SetRotation(const Mat3& rotation) { rotation_ = rotation; }
    // Where this space's origin lies in the other space.
    const Vec3& GetOrigin() const { return origin_; }
    void SetOrigin(const Vec3& origin) { origin_ = origin; }

    Vec3 ThisToOther(const Vec3& p) const { return rotation_ * p + origin_; }
    Vec3 OtherToThis(const Vec3& p) const;
    // Directions (no translation).
    Vec3 ThisToOtherDirection(const Vec3& d) const { return rotation_ * d; }

    // Turns this space about an axis given in this space; the origin stays.
    void RotateThis(const Vec3& axis, float angle);
    // Turns this space about an axis given in the other space; the origin stays.
    void RotateOther(const Vec3& axis, float angle);
    // Applies the rotation m after the present one, in the other space (rotation = m * rotation);
    // the origin stays.
    void RotateOther(const Mat3& m) { rotation_ = m * rotation_; }

    // Turns this space so that its +z runs along the direction and its +y lies in the plane of
    // the direction and up, on up's side; the origin stays. A zero direction changes nothing; an
    // up parallel to the direction keeps the present sideways axis as far as it can.
    void LookAt(const Vec3& direction, const Vec3& up);

    // The placement of a child given in this transform's space: parent * child maps the child's
    // own space to this transform's other space.
    Transform operator*(const Transform& child) const {
        return Transform(rotation_ * child.rotation_, rotation_ * child.origin_ + origin_);
    }

private:
    void Orthonormalize();

    Mat3 rotation_{1.0f};
    Vec3 origin_{0.0f};
};

} // namespace engine
