/*
 * Builds terrain meshes from a height map. HeightFunction keeps one byte per pixel of an RGBA
 * image and samples that grid bilinearly over u and v clamped to [0,1]. MakeTerrainMesh splits the
 * terrain into blocks_x by blocks_z blocks, samples each block at its edges and at every pixel
 * line inside them, and emits positions, slope normals, per-block UVs and triangles, with one
 * index group per block. TerrainState holds the heights, the placement, one material per block and
 * the level-of-detail data; LoadMaterialGroup swaps block materials for ones the scene finds by
 * name.
 */
#include "engine/terrain.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/geometry.h"
#include "engine/mesh.h"
#include "engine/scene.h"

namespace engine {

HeightFunction::HeightFunction(const Image& picture) {
    // An empty image, or one whose byte count does not match its size, leaves raw_ with a single
    // zero sample.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        raw_.assign(1, 0);
        return;
    }
    columns_ = picture.width;
    rows_ = picture.height;
    raw_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (std::size_t i = 0; i < raw_.size(); ++i)
        raw_[i] = picture.rgba[4 * i];
}

float HeightFunction::GetHeight(float u, float v) const {
    // NaN goes to 0 as well: std::clamp keeps it, the comparisons below do not.
    u = u > 0.0f ? std::min(u, 1.0f) : 0.0f;
    v = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
    // u maps to a pixel coordinate; for example, 5 columns and u 0.3 give x 1.2, x0 1, x1 2 and fx
    // 0.2.
    const float x = u * static_cast<float>(columns_ - 1);
    const float y = v * static_cast<float>(rows_ - 1);
    // The min calls keep u = 1 on the last column: x is 4, x0 is 4 and x1 clamps to 4, so fx is 0
    // and no read passes the row.
    const int x0 = std::min(static_cast<int>(x), columns_ - 1);
    const int y0 = std::min(static_cast<int>(y), rows_ - 1);
    const int x1 = std::min(x0 + 1, columns_ - 1);
    const int y1 = std::min(y0 + 1, rows_ - 1);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return static_cast<float>(raw_[static_cast<std::size_t>(j) * columns_ + i]);
    };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    // Both rows are interpolated along x, then the results are interpolated along y.
    return top + (bottom - top) * fy;
}

TerrainState::TerrainState(HeightFunction heights, const Vec3& top_left, const Vec3& scale,
                           int blocks_x, int blocks_z, std::shared_ptr<Material> material,
                           TerrainLevels levels)
    : heights_(std::move(heights)), top_left_(top_left), scale_(scale),
      blocks_x_(std::max(blocks_x, 0)), blocks_z_(std::max(blocks_z, 0)),
      block_materials_(static_cast<std::size_t>(blocks_x_) * blocks_z_, material),
      levels_(std::move(levels)) {
}

std::shared_ptr<Material> TerrainState::GetBlockMaterial(int block) const {
    // An index out of range gives null.
    if (block < 0 || block >= GetBlockCount())
        return nullptr;
    return block_materials_[block];
}

int TerrainState::LoadMaterialGroup(const Scene& scene,
                                    const std::function<std::string(int block)>& name_of_block,
                                    int first, int last) {
    int loaded = 0;
    // The inclusive range is clipped to the valid blocks; for example, first -3 and last 1 over 4
    // blocks visit blocks 0 and 1. Blocks whose name the scene does not find keep their material,
    // and the return value counts only replacements.
    for (int k = std::max(first, 0); k <= last && k < GetBlockCount(); ++k) {
        if (auto material = scene.FindMaterial(name_of_block(k))) {
            block_materials_[k] = std::move(material);
            ++loaded;
        }
    }
    return loaded;
}

namespace {

// The sample lines of one block along one axis: its two edges and every pixel line between.
std::vector<float> SampleLines(int block, int blocks, int pixels) {
    // For example, block 1 of 2 with 5 pixels runs from 0.5 to 1 with step 0.25; only 0.75 lies
    // strictly inside, giving {0.5, 0.75, 1}. The strict comparisons keep a pixel line that sits
    // on an edge from appearing twice.
    const float from = static_cast<float>(block) / static_cast<float>(blocks);
    const float to = static_cast<float>(block + 1) / static_cast<float>(blocks);
    std::vector<float> lines{from};
    if (pixels > 1) {
        const float step = 1.0f / static_cast<float>(pixels - 1);
        for (int i = 0; i < pixels; ++i) {
            const float at = static_cast<float>(i) * step;
            if (at > from && at < to)
                lines.push_back(at);
        }
    }
    lines.push_back(to);
    return lines;
}

} // namespace

std::shared_ptr<Mesh> MakeTerrainMesh(std::string name, const Image& height_map,
                                      const Vec3& top_left, const Vec3& scale, int blocks_x,
                                      int blocks_z, std::shared_ptr<Material> material) {
    // Oversized maps and out-of-range block counts give null; with zero blocks, the loop below
    // makes nothing.
    if (height_map.width > kMaxHeightMapSide || height_map.height > kMaxHeightMapSide ||
        blocks_x < 0 || blocks_z < 0 || blocks_x > kMaxTerrainBlocks ||
        blocks_z > kMaxTerrainBlocks)
        return nullptr;
    HeightFunction heights(height_map);
    const Vec3 extent(scale.x * static_cast<float>(blocks_x), scale.y,
                      scale.z * static_cast<float>(blocks_z));
    // Normals from the height function's slope, a pixel to either side.
    const float du = heights.GetColumns() > 1 ? 1.0f / float(heights.GetColumns() - 1) : 1.0f;
    const float dv = heights.GetRows() > 1 ? 1.0f / float(heights.GetRows() - 1) : 1.0f;
    // Multiplying by up keeps the normal's y component, |extent.x * extent.z|, non-negative
    // whatever the signs of the scale.
    const float up = extent.x * extent.z >= 0.0f ? 1.0f : -1.0f;

    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    std::vector<Geometry::Group> groups;
    std::vector<TerrainBlockGrid> grids;
    for (int k = 0; k < blocks_x * blocks_z; ++k) {
        // Blocks run row-major with x fastest; for example, blocks_x 3 and k 4 give bx 1 and bz 1.
        const int bx = k % blocks_x, bz = k / blocks_x;
        const std::vector<float> us = SampleLines(bx, blocks_x, heights.GetColumns());
        const std::vector<float> vs = SampleLines(bz, blocks_z, heights.GetRows());
        const auto base = static_cast<std::uint32_t>(positions.size());
        grids.push_back({base, static_cast<int>(us.size()), static_cast<int>(vs.size())});
        for (float v : vs) {
            for (float u : us) {
                const float h = heights.GetHeight(u, v);
                // u and v span the whole terrain, not the block, so neighbouring blocks share
                // their edge positions exactly.
                positions.push_back(top_left + Vec3(u * extent.x, h * scale.y, v * extent.z));
                // These are central differences scaled to world height; at the border, GetHeight's
                // clamp returns the edge sample for the step outside.
                const float hu = (heights.GetHeight(u + du, v) - heights.GetHeight(u - du, v)) /
                                 (2.0f * du) * scale.y;
                const float hv = (heights.GetHeight(u, v + dv) - heights.GetHeight(u, v - dv)) /
                                 (2.0f * dv) * scale.y;
                // This is the cross product of the v tangent (0, hv, extent.z) with the u tangent
                // (extent.x, hu, 0).
                Vec3 n = up * Vec3(-extent.z * hu, extent.x * extent.z, -extent.x * hv);
                const float length = glm::length(n);
                // A zero or non-finite length falls back to straight up.
                normals.push_back(length > 0.0f && std::isfinite(length) ? n / length
                                                                         : Vec3(0, 1, 0));
                // UVs restart in every block and run 0 to 1 across it; for example, u 0.75 in
                // block 1 of 2 gives 0.5.
                uvs.emplace_back((u * blocks_x - bx), (v * blocks_z - bz));
            }
        }
        const auto first = static_cast<std::uint32_t>(indices.size());
        const auto row = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < row; ++i) {
                // a and b lie on row j, c and d on row j+1; each cell becomes the triangles a, c,
                // b and b, c, d.
                const std::uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        }
        // Each group records its block's first index and index count, in block order.
        groups.push_back({first, static_cast<std::uint32_t>(indices.size()) - first});
    }
    // TerrainLevels reads the positions before they are moved into the geometry, so this order is
    // needed.
    TerrainLevels levels(positions, blocks_x, blocks_z, std::move(grids));
    auto geometry =
        std::make_shared<Geometry>(std::move(positions), std::move(normals), std::move(uvs),
                                   std::move(indices), std::move(groups));
    // The mesh gets a copy of material here; it is moved into the terrain state only afterwards.
    auto mesh = std::make_shared<Mesh>(std::move(name), std::move(geometry), material);
    mesh->SetTerrain(std::make_unique<TerrainState>(std::move(heights), top_left, scale, blocks_x,
                                                    blocks_z, std::move(material),
                                                    std::move(levels)));
    return mesh;
}

} // namespace engine
