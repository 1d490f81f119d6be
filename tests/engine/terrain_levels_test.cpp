#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/terrain.h"
#include "engine/terrain_levels.h"
#include "engine/view_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using engine::TerrainEdge;
using engine::Vec3;

// Rolling ground with a cliff: 129 x 97 pixels over 3 x 2 blocks, so that the block edges along x
// fall between pixel lines; blocks of 43 or 44 cells along x and 48 along z, each cut into 6 x 6
// patches of 8 cells and less, a grid of 18 x 12 patches.
class TerrainLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Image map{129, 97, {}};
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                double h = 120 + 60 * std::sin(x * 0.11) * std::cos(y * 0.07) + (x * 7 + y * 3) % 5;
                if (x > 90 && y > 60)
                    h = 250; // a flat-topped cliff
                const auto raw = static_cast<std::uint8_t>(h);
                map.rgba.insert(map.rgba.end(), {raw, raw, raw, 255});
            }
        mesh_ = engine::MakeTerrainMesh("terrain", map, {5, -2, 7}, {40, 0.2f, 50}, 3, 2, nullptr);
        ASSERT_TRUE(mesh_);
    }

    const engine::TerrainLevels& Levels() const { return mesh_->GetTerrain()->GetLevels(); }
    const std::vector<Vec3>& Positions() const { return mesh_->GetGeometry()->GetPositions(); }

    // Twice the signed area of the triangle seen from above.
    double Area(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        const Vec3 &p = Positions()[a], &q = Positions()[b], &r = Positions()[c];
        return double(q.x - p.x) * (r.z - p.z) - double(r.x - p.x) * (q.z - p.z);
    }

    std::shared_ptr<engine::Mesh> mesh_;
};

TEST_F(TerrainLevelsTest, FullResolutionIsTheGeometryItself) {
    const engine::TerrainLevels& levels = Levels();
    ASSERT_EQ(levels.GetBlockCount(), 6);
    ASSERT_EQ(engine::kTerrainPatchCells, 8);
    EXPECT_EQ(levels.GetPatchCount(), 6 * 36);
    const auto& geometry = *mesh_->GetGeometry();
    for (int k = 0; k < 6; ++k) {
        std::multiset<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> drawn, whole;
        for (int p = levels.GetFirstPatch(k); p < levels.GetFirstPatch(k + 1); ++p) {
            std::vector<std::uint32_t> out;
            levels.AppendTriangles(p, 0, {0, 0, 0, 0}, out);
            for (std::size_t i = 0; i < out.size(); i += 3)
                drawn.emplace(out[i], out[i + 1], out[i + 2]);
        }
        const auto& group = geometry.GetGroups()[k];
        const auto& indices = geometry.GetIndices();
        for (std::uint32_t i = group.first; i < group.first + group.count; i += 3)
            whole.emplace(indices[i], indices[i + 1], indices[i + 2]);
        EXPECT_EQ(drawn, whole) << "block " << k;
    }
}

// Every level with every kind of coarser edge covers its patch exactly once: seen from above
// every triangle keeps the grid's turn (none is folded over or flat), together they have the
// patch's area, and they join into one surface: every side of a triangle is met by one other
// triangle, running the other way, unless it lies on the patch's rim.
TEST_F(TerrainLevelsTest, EveryLevelCoversItsPatchOnceWhateverItsEdges) {
    const engine::TerrainLevels& levels = Levels();
    // The patches of blocks 0 and 4 have every shape of patch that this terrain has.
    std::vector<int> patches;
    for (int k : {0, 4})
        for (int p = levels.GetFirstPatch(k); p < levels.GetFirstPatch(k + 1); ++p)
            patches.push_back(p);
    for (int p : patches) {
        const Vec3 low = levels.GetLow(p), high = levels.GetHigh(p);
        const double area = 2.0 * double(high.x - low.x) * double(high.z - low.z);
        const auto on_rim = [&](const Vec3& a, const Vec3& b) {
            return (a.x == low.x && b.x == low.x) || (a.x == high.x && b.x == high.x) ||
                   (a.z == low.z && b.z == low.z) || (a.z == high.z && b.z == high.z);
        };
        for (int level = 0; level < engine::kTerrainLevels; ++level) {
            // Each edge at the level or any coarser one.
            const int choices = engine::kTerrainLevels - level;
            for (int edges = 0; edges < choices * choices * choices * choices; ++edges) {
                std::array<int, 4> across;
                for (int e = 0, rest = edges; e < 4; ++e, rest /= choices)
                    across[e] = level + rest % choices;
                std::vector<std::uint32_t> out;
                levels.AppendTriangles(p, level, across, out);
                ASSERT_FALSE(out.empty());
                double sum = 0;
                for (std::size_t i = 0; i < out.size(); i += 3) {
                    const double a = Area(out[i], out[i + 1], out[i + 2]);
                    ASSERT_LT(a, 0.0) << "patch " << p << " level " << level << " edges " << edges;
                    sum += a;
                }
                ASSERT_NEAR(-sum, area, area * 1e-5)
                    << "patch " << p << " level " << level << " edges " << edges;
                std::vector<std::pair<std::uint32_t, std::uint32_t>> sides;
                for (std::size_t i = 0; i < out.size(); i += 3)
                    for (int c = 0; c < 3; ++c)
                        sides.emplace_back(out[i + c], out[i + (c + 1) % 3]);
                std::sort(sides.begin(), sides.end());
                ASSERT_EQ(std::adjacent_find(sides.begin(), sides.end()), sides.end());
                for (const auto& [from, to] : sides) {
                    const bool back =
                        std::binary_search(sides.begin(), sides.end(), std::make_pair(to, from));
                    ASSERT_NE(back, on_rim(Positions()[from], Positions()[to]))
                        << "patch " << p << " level " << level << " edges " << edges;
                }
            }
        }
    }
}

// The segments of the patch's triangles that lie on one of its edges, by their end points.
std::set<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>>
EdgeSegments(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& triangles,
             const engine::TerrainLevels& levels, int patch, TerrainEdge edge) {
    const auto on_edge = [&](const Vec3& p) {
        switch (edge) {
        case engine::kEdgeNorth:
            return p.z == levels.GetLow(patch).z;
        case engine::kEdgeSouth:
            return p.z == levels.GetHigh(patch).z;
        case engine::kEdgeWest:
            return p.x == levels.GetLow(patch).x;
        case engine::kEdgeEast:
            return p.x == levels.GetHigh(patch).x;
        }
        return false;
    };
    std::set<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>> segments;
    for (std::size_t i = 0; i < triangles.size(); i += 3)
        for (int c = 0; c < 3; ++c) {
            const Vec3& a = positions[triangles[i + c]];
            const Vec3& b = positions[triangles[i + (c + 1) % 3]];
            if (on_edge(a) && on_edge(b)) {
                auto ta = std::make_tuple(a.x, a.y, a.z), tb = std::make_tuple(b.x, b.y, b.z);
                segments.emplace(std::min(ta, tb), std::max(ta, tb));
            }
        }
    return segments;
}

// With levels drawn at random, the two patches on either side of every edge draw it with the
// very same segments: no gap can open between them.
TEST_F(TerrainLevelsTest, NeighboursDrawEveryEdgeWithTheSameSegments) {
    const engine::TerrainLevels& levels = Levels();
    const TerrainEdge opposite[4] = {engine::kEdgeSouth, engine::kEdgeNorth, engine::kEdgeEast,
                                     engine::kEdgeWest};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        std::vector<engine::TerrainPatchChoice> choices(
            static_cast<std::size_t>(levels.GetPatchCount()));
        for (auto& choice : choices)
            choice = {true, static_cast<int>(random() % engine::kTerrainLevels), 0.0f};
        std::vector<std::vector<std::uint32_t>> drawn(choices.size());
        for (int p = 0; p < levels.GetPatchCount(); ++p)
            levels.AppendTriangles(p, choices[p].level, levels.NeighbourLevels(p, choices),
                                   drawn[p]);
        int shared = 0;
        for (int p = 0; p < levels.GetPatchCount(); ++p)
            for (int e = 0; e < 4; ++e) {
                const auto edge = static_cast<TerrainEdge>(e);
                const int q = levels.GetNeighbour(p, edge);
                if (q < 0)
                    continue;
                EXPECT_EQ(levels.GetNeighbour(q, opposite[e]), p);
                const auto mine = EdgeSegments(Positions(), drawn[p], levels, p, edge);
                EXPECT_FALSE(mine.empty());
                EXPECT_EQ(mine, EdgeSegments(Positions(), drawn[q], levels, q, opposite[e]))
                    << "seed " << seed << ", patch " << p << " edge " << e << " levels "
                    << choices[p].level << " / " << choices[q].level;
                ++shared;
            }
        // Each edge of the 18 x 12 grid of patches, seen from both sides.
        EXPECT_EQ(shared, 2 * (17 * 12 + 18 * 11));
    }
}

TEST_F(TerrainLevelsTest, ErrorsGrowWithTheLevelAndFlatGroundHasNone) {
    const engine::TerrainLevels& levels = Levels();
    bool rough = false;
    for (int p = 0; p < levels.GetPatchCount(); ++p) {
        EXPECT_EQ(levels.GetError(p, 0), 0.0f);
        for (int level = 1; level < engine::kTerrainLevels; ++level)
            EXPECT_GE(levels.GetError(p, level), levels.GetError(p, level - 1));
        rough = rough || levels.GetError(p, 3) > 1.0f;
    }
    EXPECT_TRUE(rough);

    engine::Image flat{65, 65, std::vector<std::uint8_t>(65 * 65 * 4, 90)};
    auto plain = engine::MakeTerrainMesh("plain", flat, {}, {64, 1, 64}, 1, 1, nullptr);
    const engine::TerrainLevels& even = plain->GetTerrain()->GetLevels();
    engine::Camera camera(640, 480);
    camera.SetPosition({10, 91, 10}); // a unit above the ground, in the middle of a patch
    camera.LookAt({1, -0.2f, 1}, {0, 1, 0});
    std::vector<engine::TerrainPatchChoice> choices;
    even.Choose(camera, engine::Transform(), choices);
    ASSERT_EQ(choices.size(), 64u);
    for (int p = 0; p < 64; ++p) {
        EXPECT_EQ(even.GetError(p, 3), 0.0f);
        EXPECT_EQ(choices[p].level, 3) << "flat ground looks the same at every level";
    }
}

TEST_F(TerrainLevelsTest, NearPatchesAreWholeAndFarOnesCoarse) {
    const engine::TerrainLevels& levels = Levels();
    engine::Camera camera(1024, 768);
    camera.SetPosition({30, 40, 20});
    camera.LookAt({1, -0.3f, 1}, {0, 1, 0});
    std::vector<engine::TerrainPatchChoice> choices;
    levels.Choose(camera, engine::Transform(), choices);
    for (int p = 0; p < levels.GetPatchCount(); ++p) {
        const float pixels = levels.GetError(p, choices[p].level) * camera.GetFocalLength();
        EXPECT_LE(pixels, engine::kTerrainPixelTolerance * choices[p].distance) << "patch " << p;
        if (choices[p].level < 3) {
            EXPECT_GT(levels.GetError(p, choices[p].level + 1) * camera.GetFocalLength(),
                      engine::kTerrainPixelTolerance * choices[p].distance)
                << "patch " << p << " could be coarser";
        }
    }
    const Vec3 eye = camera.GetPosition();
    int under = 0;
    for (int p = 0; p < levels.GetPatchCount(); ++p)
        if (eye.x >= levels.GetLow(p).x && eye.x <= levels.GetHigh(p).x &&
            eye.z >= levels.GetLow(p).z && eye.z <= levels.GetHigh(p).z) {
            EXPECT_EQ(choices[p].level, 0) << "the patch under the eye, " << p;
            ++under;
        }
    EXPECT_EQ(under, 1);
    // Seen from ever so far, even the cliff is at the coarsest level.
    camera.SetPosition({30, 40000, 20});
    levels.Choose(camera, engine::Transform(), choices);
    for (const auto& choice : choices)
        EXPECT_EQ(choice.level, 3);
}

// Whether any part of the triangle (camera space) lies in the renderer's view volume: the
// triangle clipped by each of its six planes in turn.
bool Shows(const engine::Camera& camera, std::vector<Vec3> polygon) {
    const float f2 = 2.0f * camera.GetFocalLength();
    const auto w = static_cast<float>(camera.GetWidth());
    const auto h = static_cast<float>(camera.GetHeight());
    // Inside where plane(p) <= 0.
    const std::function<float(const Vec3&)> planes[] = {
        [&](const Vec3& p) { return f2 * p.x - w * p.z; },
        [&](const Vec3& p) { return -f2 * p.x - w * p.z; },
        [&](const Vec3& p) { return f2 * p.y - h * p.z; },
        [&](const Vec3& p) { return -f2 * p.y - h * p.z; },
        [&](const Vec3& p) { return engine::kNearDepth - p.z; },
        [&](const Vec3& p) { return p.z - engine::kFarDepth; },
    };
    for (const auto& plane : planes) {
        std::vector<Vec3> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec3& a = polygon[i];
            const Vec3& b = polygon[(i + 1) % polygon.size()];
            const float da = plane(a), db = plane(b);
            if (da <= 0)
                kept.push_back(a);
            if ((da < 0) != (db < 0) && da != db)
                kept.push_back(a + (b - a) * (da / (da - db)));
        }
        polygon = std::move(kept);
        if (polygon.empty())
            return false;
    }
    return true;
}

// For a table of camera poses and placements of the terrain: every patch any of whose full-grid
// triangles reaches into the window is chosen visible.
TEST_F(TerrainLevelsTest, CullingNeverDropsAPatchThatShowsInTheWindow) {
    const engine::TerrainLevels& levels = Levels();
    const auto& geometry = *mesh_->GetGeometry();
    const struct Pose {
        Vec3 eye, forward, up;
        engine::Transform placement;
    } poses[] = {
        {{65, 40, 57}, {0, -1, 0}, {0, 0, 1}, {}},        // high over the middle, looking down
        {{65, 300, 57}, {0, -1, 0.01f}, {0, 0, 1}, {}},   // far above: all of it
        {{-30, 30, 57}, {1, -0.1f, 0}, {0, 1, 0}, {}},    // from the west, at the horizon
        {{20, 25, 30}, {1, -0.05f, 0.3f}, {0, 1, 0}, {}}, // low inside, grazing the ground
        {{125, 31, 100}, {-1, -0.4f, -1}, {0, 1, 0}, {}}, // over the cliff, looking back
        {{45, 30, 57}, {0, 0.2f, 1}, {1, 1, 0}, {}},      // rolled over on its side
        {{45, 0, 57}, {0.3f, 1, 0.2f}, {0, 0, 1}, {}},    // under the ground, looking up
        {{200, 30, 57}, {1, 0, 0}, {0, 1, 0}, {}},        // east of it, looking away
        {{45.1f, 22, 57.2f}, {0, -1, 0}, {1, 0, 0}, {}},  // a hair above a patch corner
        {{0, 30, 0},
         {1, -0.3f, 1},
         {0, 1, 0}, // the terrain turned and moved
         engine::Transform(engine::RotationY(0.6f), Vec3(-40, 5, 30))},
    };
    int culled = 0;
    for (std::size_t n = 0; n < std::size(poses); ++n) {
        const Pose& pose = poses[n];
        engine::Camera camera(320, 240);
        camera.SetPosition(pose.eye);
        camera.LookAt(pose.forward, pose.up);
        std::vector<engine::TerrainPatchChoice> choices;
        levels.Choose(camera, pose.placement, choices);
        ASSERT_EQ(choices.size(), static_cast<std::size_t>(levels.GetPatchCount()));
        for (int p = 0; p < levels.GetPatchCount(); ++p) {
            if (!choices[p].visible)
                ++culled;
            std::vector<std::uint32_t> triangles;
            levels.AppendTriangles(p, 0, {0, 0, 0, 0}, triangles);
            bool shows = false;
            for (std::size_t i = 0; i < triangles.size() && !shows; i += 3) {
                std::vector<Vec3> corners;
                for (int c = 0; c < 3; ++c)
                    corners.push_back(camera.WorldToCamera(
                        pose.placement.ThisToOther(geometry.GetPositions()[triangles[i + c]])));
                shows = Shows(camera, corners);
            }
            if (shows) {
                EXPECT_TRUE(choices[p].visible) << "pose " << n << ", patch " << p;
            }
        }
    }
    // The table also has poses that see only part of the terrain, or none of it.
    EXPECT_GT(culled, levels.GetPatchCount());
}

} // namespace
