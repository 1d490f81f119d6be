#include "engine/view_volume.h"

#include <glm/geometric.hpp>

#include "engine/camera.h"

namespace engine {

ViewVolume::ViewVolume(const Camera& camera) : camera_(camera) {
    const float f2 = 2.0f * camera.GetFocalLength();
    const float w = static_cast<float>(camera.GetWidth());
    const float h = static_cast<float>(camera.GetHeight());
    // A point (x, y, z) lands in the picture when |2 f x| <= w z and |2 f y| <= h z.
    const Vec3 sides[4] = {{f2, 0, -w}, {-f2, 0, -w}, {0, f2, -h}, {0, -f2, -h}};
    for (int i = 0; i < 4; ++i) {
        sides_[i] = sides[i];
        side_lengths_[i] = glm::length(sides[i]);
    }
}

bool ViewVolume::MayShow(const Vec3& world_centre, float radius) const {
    const Vec3 c = camera_.WorldToCamera(world_centre);
    if (c.z + radius < kNearDepth || c.z - radius > kFarDepth)
        return false;
    for (int i = 0; i < 4; ++i)
        if (glm::dot(sides_[i], c) > radius * side_lengths_[i])
            return false;
    return true;
}

bool ViewVolume::MayShow(std::span<const Vec3> world_points) const {
    if (world_points.empty())
        return true;
    // One bit per side (the four sides, near, far) that every point seen so far lies outside.
    unsigned outside_all = 0x3F;
    for (const Vec3& p : world_points) {
        const Vec3 c = camera_.WorldToCamera(p);
        unsigned outside = 0;
        for (int i = 0; i < 4; ++i)
            if (glm::dot(sides_[i], c) > 0.0f)
                outside |= 1u << i;
        if (c.z < kNearDepth)
            outside |= 1u << 4;
        if (c.z > kFarDepth)
            outside |= 1u << 5;
        outside_all &= outside;
        if (outside_all == 0)
            return true;
    }
    return false;
}

} // namespace engine
