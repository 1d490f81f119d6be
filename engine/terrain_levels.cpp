#include "engine/terrain_levels.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/camera.h"
#include "engine/view_volume.h"

namespace engine {

namespace {

// The sample lines of a level among count lines: every step-th and the last.
std::vector<int> SampleLines(int count, int step) {
    std::vector<int> lines;
    for (int i = 0; i < count - 1; i += step)
        lines.push_back(i);
    lines.push_back(count - 1);
    return lines;
}

// The line of a coarser edge that edge line t (of count) is drawn at: t itself when the coarser
// edge has it, else the coarser line next to t on the side of the nearer end of the edge, so
// that near each corner the edge vertices move towards the corner.
int CoarserLine(int t, int count, int step) {
    const int before = t / step * step;
    if (t == before || t == count - 1)
        return t;
    return 2 * t < count - 1 ? before : std::min(before + step, count - 1);
}

// The height of the level's surface over a vertex of the patch's full grid at (i, j), where at
// returns the position of grid vertex (i, j). Each cell of the level is cut into two triangles
// along its diagonal from (x1, z0) to (x0, z1), as the geometry's cells are.
template <class At>
float LevelHeight(const At& at, const std::vector<int>& xs, const std::vector<int>& zs, int step,
                  int i, int j) {
    const auto cell = [step](const std::vector<int>& lines, int t) {
        return std::min(t / step, static_cast<int>(lines.size()) - 2);
    };
    const int a = cell(xs, i), b = cell(zs, j);
    const Vec3& p = at(i, j);
    const Vec3& p00 = at(xs[a], zs[b]);
    const Vec3& p10 = at(xs[a + 1], zs[b]);
    const Vec3& p01 = at(xs[a], zs[b + 1]);
    const Vec3& p11 = at(xs[a + 1], zs[b + 1]);
    const float fx = (p.x - p00.x) / (p10.x - p00.x);
    const float fz = (p.z - p00.z) / (p01.z - p00.z);
    if (fx + fz <= 1.0f)
        return p00.y + fx * (p10.y - p00.y) + fz * (p01.y - p00.y);
    return p11.y + (1.0f - fx) * (p01.y - p11.y) + (1.0f - fz) * (p10.y - p11.y);
}

} // namespace

TerrainLevels::TerrainLevels(const std::vector<Vec3>& positions, int blocks_x, int blocks_z,
                             const std::vector<TerrainBlockGrid>& grids) {
    // Per block: where its patches start and how many it has along x and z.
    struct Cut {
        int first, along_x, along_z;
    };
    std::vector<Cut> cuts;
    for (const TerrainBlockGrid& grid : grids) {
        const std::vector<int> xs = SampleLines(grid.columns, kTerrainPatchCells);
        const std::vector<int> zs = SampleLines(grid.rows, kTerrainPatchCells);
        cuts.push_back({static_cast<int>(patches_.size()), static_cast<int>(xs.size()) - 1,
                        static_cast<int>(zs.size()) - 1});
        for (std::size_t b = 0; b + 1 < zs.size(); ++b)
            for (std::size_t a = 0; a + 1 < xs.size(); ++a) {
                Patch patch;
                patch.first_vertex =
                    grid.first_vertex + static_cast<std::uint32_t>(zs[b] * grid.columns + xs[a]);
                patch.columns = xs[a + 1] - xs[a] + 1;
                patch.rows = zs[b + 1] - zs[b] + 1;
                patch.stride = grid.columns;
                Measure(patch, positions);
                patches_.push_back(patch);
            }
        first_patches_.push_back(static_cast<int>(patches_.size()));
    }
    // Neighbours inside a block are the next patches of its grid; across a block's edge they are
    // the patches of the block beside it, which cuts the shared edge alike.
    const int blocks = static_cast<int>(grids.size());
    for (int k = 0; k < blocks; ++k) {
        const Cut& cut = cuts[k];
        const int x = k % blocks_x, z = k / blocks_x;
        const auto patch_of = [&](int block, int a, int b) {
            return cuts[block].first + b * cuts[block].along_x + a;
        };
        for (int b = 0; b < cut.along_z; ++b)
            for (int a = 0; a < cut.along_x; ++a) {
                std::array<int, 4>& n = patches_[patch_of(k, a, b)].neighbours;
                if (b > 0)
                    n[kEdgeNorth] = patch_of(k, a, b - 1);
                else if (z > 0 && cuts[k - blocks_x].along_x == cut.along_x)
                    n[kEdgeNorth] = patch_of(k - blocks_x, a, cuts[k - blocks_x].along_z - 1);
                if (b + 1 < cut.along_z)
                    n[kEdgeSouth] = patch_of(k, a, b + 1);
                else if (z + 1 < blocks_z && cuts[k + blocks_x].along_x == cut.along_x)
                    n[kEdgeSouth] = patch_of(k + blocks_x, a, 0);
                if (a > 0)
                    n[kEdgeWest] = patch_of(k, a - 1, b);
                else if (x > 0 && cuts[k - 1].along_z == cut.along_z)
                    n[kEdgeWest] = patch_of(k - 1, cuts[k - 1].along_x - 1, b);
                if (a + 1 < cut.along_x)
                    n[kEdgeEast] = patch_of(k, a + 1, b);
                else if (x + 1 < blocks_x && cuts[k + 1].along_z == cut.along_z)
                    n[kEdgeEast] = patch_of(k + 1, 0, b);
            }
    }
}

void TerrainLevels::Measure(Patch& patch, const std::vector<Vec3>& positions) const {
    const auto at = [&](int i, int j) -> const Vec3& {
        return positions[patch.first_vertex + static_cast<std::uint32_t>(j * patch.stride + i)];
    };
    patch.low = patch.high = at(0, 0);
    for (int j = 0; j < patch.rows; ++j)
        for (int i = 0; i < patch.columns; ++i) {
            patch.low = glm::min(patch.low, at(i, j));
            patch.high = glm::max(patch.high, at(i, j));
        }
    for (int level = 1; level < kTerrainLevels; ++level) {
        const int step = 1 << level;
        const std::vector<int> xs = SampleLines(patch.columns, step);
        const std::vector<int> zs = SampleLines(patch.rows, step);
        float error = patch.error[level - 1];
        for (int j = 0; j < patch.rows; ++j)
            for (int i = 0; i < patch.columns; ++i) {
                const float d = std::abs(at(i, j).y - LevelHeight(at, xs, zs, step, i, j));
                // A degenerate cell gives no number; it cannot tell the levels apart.
                if (std::isfinite(d))
                    error = std::max(error, d);
            }
        patch.error[level] = error;
    }
}

void TerrainLevels::Choose(const Camera& camera, const Transform& placement,
                           std::vector<TerrainPatchChoice>& out) const {
    out.resize(patches_.size());
    const ViewVolume volume(camera);
    const Vec3 eye = placement.OtherToThis(camera.GetPosition());
    const float focal = camera.GetFocalLength();
    for (std::size_t k = 0; k < patches_.size(); ++k) {
        const Patch& patch = patches_[k];
        Vec3 corners[8];
        for (int c = 0; c < 8; ++c)
            corners[c] = placement.ThisToOther(Vec3(c & 1 ? patch.high.x : patch.low.x,
                                                    c & 2 ? patch.high.y : patch.low.y,
                                                    c & 4 ? patch.high.z : patch.low.z));
        out[k].visible = volume.MayShow(corners);
        const float distance =
            glm::length(glm::max(glm::max(patch.low - eye, eye - patch.high), Vec3(0.0f)));
        int level = kTerrainLevels - 1;
        while (level > 0 && !(patch.error[level] * focal <= kTerrainPixelTolerance * distance))
            --level;
        out[k].level = level;
        out[k].distance = distance;
    }
}

std::array<int, 4>
TerrainLevels::NeighbourLevels(int patch, const std::vector<TerrainPatchChoice>& choices) const {
    std::array<int, 4> levels;
    for (int e = 0; e < 4; ++e) {
        const int across = patches_[patch].neighbours[e];
        levels[e] = choices[across >= 0 ? across : patch].level;
    }
    return levels;
}

void TerrainLevels::AppendTriangles(int patch, int level, const std::array<int, 4>& levels_across,
                                    std::vector<std::uint32_t>& out) const {
    const Patch& grid = patches_[patch];
    const int columns = grid.columns, rows = grid.rows;
    // Each edge is drawn at the coarser of the two levels that meet there.
    std::array<int, 4> edge_steps;
    for (int e = 0; e < 4; ++e)
        edge_steps[e] = 1 << std::max(level, levels_across[e]);
    // The vertex drawn for grid vertex (i, j): an edge vertex moves to its coarser edge's line.
    // Corners belong to every level and never move.
    const auto vertex = [&](int i, int j) {
        const bool corner = (i == 0 || i == columns - 1) && (j == 0 || j == rows - 1);
        if (!corner) {
            if (j == 0)
                i = CoarserLine(i, columns, edge_steps[kEdgeNorth]);
            else if (j == rows - 1)
                i = CoarserLine(i, columns, edge_steps[kEdgeSouth]);
            else if (i == 0)
                j = CoarserLine(j, rows, edge_steps[kEdgeWest]);
            else if (i == columns - 1)
                j = CoarserLine(j, rows, edge_steps[kEdgeEast]);
        }
        return grid.first_vertex + static_cast<std::uint32_t>(j * grid.stride + i);
    };
    const int step = 1 << level;
    const std::vector<int> xs = SampleLines(columns, step);
    const std::vector<int> zs = SampleLines(rows, step);
    const auto triangle = [&out](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Where an edge vertex moved onto its neighbour the triangle has no area left.
        if (a != b && b != c && a != c)
            out.insert(out.end(), {a, b, c});
    };
    // A cell's diagonal runs from (x1, z0) to (x0, z1), through the patch's north-east and
    // south-west corners. In the north-west and south-east corner cells, where two edges of the
    // patch meet, it runs through the patch's corner instead when either edge moves vertices:
    // then each triangle keeps two corners on one edge line and none can turn over.
    const std::size_t last_a = xs.size() - 2, last_b = zs.size() - 2;
    const bool turn_north_west = edge_steps[kEdgeNorth] > step || edge_steps[kEdgeWest] > step;
    const bool turn_south_east = edge_steps[kEdgeSouth] > step || edge_steps[kEdgeEast] > step;
    for (std::size_t b = 0; b <= last_b; ++b)
        for (std::size_t a = 0; a <= last_a; ++a) {
            const std::uint32_t v00 = vertex(xs[a], zs[b]), v10 = vertex(xs[a + 1], zs[b]);
            const std::uint32_t v01 = vertex(xs[a], zs[b + 1]), v11 = vertex(xs[a + 1], zs[b + 1]);
            if ((a == 0 && b == 0 && turn_north_west) ||
                (a == last_a && b == last_b && turn_south_east)) {
                triangle(v00, v01, v11);
                triangle(v00, v11, v10);
            } else {
                triangle(v00, v01, v10);
                triangle(v10, v01, v11);
            }
        }
}

} // namespace engine
