#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/transform.h"

namespace engine {

// Triangles of a mesh factory or a terrain, in the model's own space, shared by every mesh made
// from them and never changed after construction. Triangles are two-sided.
class Geometry {
public:
    // A run of triangles drawn with one material: indices [first, first + count).
    struct Group {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // normals and uvs have one entry per position; indices come in threes and refer to positions;
    // groups lie within the indices and cover whole triangles. Broken input (an engine fault, not
    // a file's) throws std::invalid_argument. No groups given means one group of everything.
    Geometry(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
             std::vector<std::uint32_t> indices, std::vector<Group> groups = {});
    ~Geometry();

    const std::vector<Vec3>& GetPositions() const { return positions_; }
    const std::vector<Vec3>& GetNormals() const { return normals_; }
    const std::vector<Vec2>& GetUvs() const { return uvs_; }
    const std::vector<std::uint32_t>& GetIndices() const { return indices_; }
    const std::vector<Group>& GetGroups() const { return groups_; }
    std::size_t GetTriangleCount() const { return indices_.size() / 3; }
    // The largest distance of a vertex from the model's origin (0 without vertices).
    float GetRadius() const { return radius_; }
    // Changes with every geometry made (never 0); renderer caches key on it.
    std::uint64_t GetSerial() const { return serial_; }

    // The nearest point where the segment a -> b meets a triangle, as the fraction t of the way
    // from a to b with 0 <= t < limit; nothing when it meets none that near.
    std::optional<float> IntersectSegment(const Vec3& a, const Vec3& b, float limit) const;

    // Builds the search structure that IntersectSegment otherwise builds at its first call.
    void Prepare() const;

private:
    struct Bvh;

    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::vector<Group> groups_;
    float radius_ = 0.0f;
    std::uint64_t serial_;
    mutable std::unique_ptr<Bvh> bvh_;
};

} // namespace engine
