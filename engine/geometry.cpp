/*
 * Validates and keeps a triangle mesh, and answers nearest-hit segment queries through a
 * bounding-volume hierarchy. The hierarchy is built on the first query or by Prepare, then kept in
 * the mutable bvh_. The Bvh constructor gathers each triangle's centroid and bounds, and Build
 * recursively splits ranges of an index list while reordering it. The corners are then copied in
 * that final order, so every leaf covers one contiguous run. Intersect walks the tree with a fixed
 * stack, skipping boxes the segment cannot reach before its nearest hit so far.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/serial.h"

namespace engine {

// A bounding-volume hierarchy over the triangles: boxes split at the median centroid along their
// longest axis, so the tree is balanced and its depth stays below 40 for any triangle count.
struct Geometry::Bvh {
    struct Node {
        Vec3 lo;
        std::uint32_t start; // leaf: first triangle; inner node: index of the left child
        Vec3 hi;
        std::uint32_t count; // leaf: triangle count (> 0); inner node: 0, right child = start + 1
    };
    static constexpr std::uint32_t kLeafSize = 4;
    // Sizes the traversal stack: each median split halves its range, and popping a node that
    // pushes two children leaves at most one pending sibling per level.
    static constexpr int kMaxDepth = 64;

    std::vector<Node> nodes;
    // Per triangle in tree order: first corner and the two edges from it.
    std::vector<Vec3> v0, e1, e2;

    explicit Bvh(const Geometry& g);
    std::optional<float> Intersect(const Vec3& a, const Vec3& d, float limit) const;

private:
    void Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end,
               std::vector<std::uint32_t>& order, const std::vector<Vec3>& centroids,
               const std::vector<Vec3>& lo, const std::vector<Vec3>& hi);
};

Geometry::Bvh::Bvh(const Geometry& g) {
    const auto n = static_cast<std::uint32_t>(g.GetTriangleCount());
    std::vector<std::uint32_t> order(n);
    std::vector<Vec3> centroids(n), lo(n), hi(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vec3& a = g.positions_[g.indices_[3 * i]];
        const Vec3& b = g.positions_[g.indices_[3 * i + 1]];
        const Vec3& c = g.positions_[g.indices_[3 * i + 2]];
        order[i] = i;
        centroids[i] = (a + b + c) / 3.0f;
        lo[i] = glm::min(a, glm::min(b, c));
        hi[i] = glm::max(a, glm::max(b, c));
    }
    // This is only a capacity hint; Build indexes nodes afresh after each push_back, so growing
    // past it moves nothing that is still referenced.
    nodes.reserve(n > 0 ? 2 * (n / kLeafSize + 1) : 1);
    nodes.push_back(Node{});
    Build(0, 0, n, order, centroids, lo, hi);
    v0.resize(n);
    e1.resize(n);
    e2.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t t = order[i];
        const Vec3& a = g.positions_[g.indices_[3 * t]];
        v0[i] = a;
        e1[i] = g.positions_[g.indices_[3 * t + 1]] - a;
        e2[i] = g.positions_[g.indices_[3 * t + 2]] - a;
    }
}

void Geometry::Bvh::Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end,
                          std::vector<std::uint32_t>& order, const std::vector<Vec3>& centroids,
                          const std::vector<Vec3>& lo, const std::vector<Vec3>& hi) {
    // Bounds start inverted so the first triangle's values replace them.
    Vec3 box_lo(std::numeric_limits<float>::max()), box_hi(-std::numeric_limits<float>::max());
    Vec3 c_lo = box_lo, c_hi = box_hi;
    for (std::uint32_t i = begin; i < end; ++i) {
        box_lo = glm::min(box_lo, lo[order[i]]);
        box_hi = glm::max(box_hi, hi[order[i]]);
        c_lo = glm::min(c_lo, centroids[order[i]]);
        c_hi = glm::max(c_hi, centroids[order[i]]);
    }
    nodes[node].lo = box_lo;
    nodes[node].hi = box_hi;
    // The axis is the longest side of the centroid bounds, not of the triangle bounds; ties keep
    // the earlier axis.
    const Vec3 extent = c_hi - c_lo;
    int axis = 0;
    if (extent.y > extent[axis])
        axis = 1;
    if (extent.z > extent[axis])
        axis = 2;
    // !(x > 0) also catches NaN. When all centroids coincide no split separates them, so ten
    // copies of one triangle make one leaf of ten.
    if (end - begin <= kLeafSize || !(extent[axis] > 0.0f)) {
        nodes[node].start = begin;
        nodes[node].count = end - begin;
        return;
    }
    // Range [3, 10) gives mid 6: three triangles go left, four go right.
    const std::uint32_t mid = begin + (end - begin) / 2;
    // A partial ordering suffices: afterwards no centroid before mid is greater on the axis than
    // one at or after it.
    std::nth_element(
        order.begin() + begin, order.begin() + mid, order.begin() + end,
        [&](std::uint32_t l, std::uint32_t r) { return centroids[l][axis] < centroids[r][axis]; });
    const auto left = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back(Node{});
    nodes.push_back(Node{});
    nodes[node].start = left;
    nodes[node].count = 0;
    Build(left, begin, mid, order, centroids, lo, hi);
    Build(left + 1, mid, end, order, centroids, lo, hi);
}

namespace {

// Slab test of the segment a + t d, 0 <= t < limit, against a box.
bool SegmentMeetsBox(const Vec3& a, const Vec3& d, const Vec3& inv, float limit, const Vec3& lo,
                     const Vec3& hi) {
    float t0 = 0.0f, t1 = limit;
    for (int k = 0; k < 3; ++k) {
        // A zero direction component makes the segment parallel to that slab: it is inside for
        // every t or for none, and the infinite reciprocal is never used.
        if (d[k] == 0.0f) {
            if (a[k] < lo[k] || a[k] > hi[k])
                return false;
            continue;
        }
        float near = (lo[k] - a[k]) * inv[k], far = (hi[k] - a[k]) * inv[k];
        if (near > far)
            std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        // An empty overlap of the parameter intervals means a miss; equal ends count as touching.
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

std::optional<float> Geometry::Bvh::Intersect(const Vec3& a, const Vec3& d, float limit) const {
    // With no triangles the root is a leaf with count 0, which is the inner-node mark, so the walk
    // must not start.
    if (v0.empty())
        return std::nullopt;
    const Vec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    // best doubles as the segment's end, so each nearer hit shrinks the boxes still worth
    // visiting.
    float best = limit;
    bool found = false;
    std::uint32_t stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        if (!SegmentMeetsBox(a, d, inv, best, node.lo, node.hi))
            continue;
        // For an inner node both children go on the stack, and the right one is popped first.
        if (node.count == 0) {
            stack[top++] = node.start;
            stack[top++] = node.start + 1;
            continue;
        }
        // Moeller-Trumbore, both sides.
        for (std::uint32_t i = node.start; i < node.start + node.count; ++i) {
            const Vec3 p = glm::cross(d, e2[i]);
            const float det = glm::dot(e1[i], p);
            // A det of 0 means the segment runs parallel to the triangle's plane or the triangle
            // is flat. A negative det is kept, which makes faces two-sided.
            if (det == 0.0f)
                continue;
            const float inv_det = 1.0f / det;
            const Vec3 s = a - v0[i];
            const float u = glm::dot(s, p) * inv_det;
            if (u < 0.0f || u > 1.0f)
                continue;
            const Vec3 q = glm::cross(s, e1[i]);
            const float v = glm::dot(d, q) * inv_det;
            if (v < 0.0f || u + v > 1.0f)
                continue;
            const float t = glm::dot(e2[i], q) * inv_det;
            // t is in units of d = b - a, so t 0.5 is the segment's midpoint.
            if (t >= 0.0f && t < best) {
                best = t;
                found = true;
            }
        }
    }
    if (!found)
        return std::nullopt;
    return best;
}

Geometry::Geometry(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                   std::vector<std::uint32_t> indices, std::vector<Group> groups)
    : positions_(std::move(positions)), normals_(std::move(normals)), uvs_(std::move(uvs)),
      indices_(std::move(indices)), groups_(std::move(groups)), serial_(NextSerial()) {
    if (normals_.size() != positions_.size() || uvs_.size() != positions_.size())
        throw std::invalid_argument("geometry: attribute counts differ");
    // The size check keeps triangle numbers within the uint32 indices the tree stores.
    if (indices_.size() % 3 != 0 || indices_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("geometry: indices are not whole triangles");
    for (std::uint32_t index : indices_)
        if (index >= positions_.size())
            throw std::invalid_argument("geometry: index out of range");
    // The default group is added before the group check, so a group of all indices passes it.
    if (groups_.empty())
        groups_.push_back(Group{0, static_cast<std::uint32_t>(indices_.size())});
    // count is compared with size - first only after first is known not to exceed size, so the
    // subtraction cannot wrap.
    for (const Group& group : groups_)
        if (group.first % 3 != 0 || group.count % 3 != 0 || group.first > indices_.size() ||
            group.count > indices_.size() - group.first)
            throw std::invalid_argument("geometry: group outside the triangles");
    for (const Vec3& p : positions_)
        radius_ = std::max(radius_, glm::length(p));
}

Geometry::~Geometry() = default;

void Geometry::Prepare() const {
    if (!bvh_)
        bvh_ = std::make_unique<Bvh>(*this);
}

std::optional<float> Geometry::IntersectSegment(const Vec3& a, const Vec3& b, float limit) const {
    Prepare();
    return bvh_->Intersect(a, b - a, limit);
}

} // namespace engine
