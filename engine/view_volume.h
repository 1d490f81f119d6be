#pragma once

// Internal to the engine: the part of camera space that the OpenGL renderer draws, shared by its
// culling of meshes and the terrain's choice of blocks.

#include <span>

#include "engine/transform.h"

namespace engine {

class Camera;

// Depth range of the picture in world units: close enough for a wheel in front of the camera,
// far enough for the whole world seen from the flybys.
inline constexpr float kNearDepth = 0.25f;
inline constexpr float kFarDepth = 5000.0f;

// The camera's pyramid of sight between the two depths: its four sides pass through the eye and
// the picture's edges.
class ViewVolume {
public:
    // The camera must outlive the volume.
    explicit ViewVolume(const Camera& camera);

    // False only when the sphere (centre in the world) lies wholly outside the volume.
    bool MayShow(const Vec3& world_centre, float radius) const;
    // False only when every point (in the world) lies outside one and the same side of the
    // volume, so that nothing spanned by them can show; true for no points.
    bool MayShow(std::span<const Vec3> world_points) const;

private:
    const Camera& camera_;
    // The four sides' outward normals in camera space and their lengths.
    Vec3 sides_[4];
    float side_lengths_[4];
};

} // namespace engine
