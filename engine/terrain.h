#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/material.h"
#include "engine/terrain_levels.h"
#include "engine/transform.h"

namespace engine {

class Mesh;
class Scene;

// The raw heights of a height-map picture (its red channel, 0 to 255). The picture lies over the
// unit square with its columns along u (x) and its rows along v (z), top row first: pixel (i, j)
// sits at (u, v) = (i / (width - 1), j / (height - 1)); a picture one pixel wide or high sits at
// u = 0 or v = 0.
class HeightFunction {
public:
    explicit HeightFunction(const Image& picture);

    // The raw height at (u, v), bilinear between the four pixels around it. Points off the unit
    // square are moved onto its nearest edge first.
    float GetHeight(float u, float v) const;
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }

private:
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::uint8_t> raw_;
};

// The state of a terrain mesh. The terrain covers x extent = scale.x * blocks along x and
// z extent = scale.z * blocks along z from its top-left corner; the ground under (u, v) of the
// unit square lies at top-left + (u * x extent, height(u, v) * scale.y, v * z extent).
// Block k (0 to count - 1) covers x from (k mod blocks along x) * scale.x and z from
// (k div blocks along x) * scale.z, relative to the top-left corner; each block shows one
// material, laid with its picture's columns along +x and its rows (top row first) along +z.
class TerrainState {
public:
    TerrainState(HeightFunction heights, const Vec3& top_left, const Vec3& scale, int blocks_x,
                 int blocks_z, std::shared_ptr<Material> material, TerrainLevels levels = {});

    const Vec3& GetTopLeft() const { return top_left_; }
    const Vec3& GetScale() const { return scale_; }
    int GetBlocksX() const { return blocks_x_; }
    int GetBlocksZ() const { return blocks_z_; }
    int GetBlockCount() const { return blocks_x_ * blocks_z_; }
    const HeightFunction* GetHeightFunction() const { return &heights_; }

    // The material block k shows; null for a block out of range.
    std::shared_ptr<Material> GetBlockMaterial(int block) const;
    // Gives each block k from first to last (those in range) the scene's material named
    // name_of_block(k); a block whose name has no material keeps its own. Returns how many
    // blocks got a material.
    int LoadMaterialGroup(const Scene& scene,
                          const std::function<std::string(int block)>& name_of_block, int first,
                          int last);

    // The levels of detail of the blocks' patches, which the renderer draws them at.
    const TerrainLevels& GetLevels() const { return levels_; }
    // Whether the renderer draws the whole mesh at full resolution every frame, as a reference
    // for measurements (off: patches out of sight are left out and the others drawn at their
    // levels). Nothing else depends on it.
    bool IsDrawnWhole() const { return drawn_whole_; }
    void SetDrawnWhole(bool whole) { drawn_whole_ = whole; }

private:
    HeightFunction heights_;
    Vec3 top_left_;
    Vec3 scale_;
    int blocks_x_;
    int blocks_z_;
    std::vector<std::shared_ptr<Material>> block_materials_;
    TerrainLevels levels_;
    bool drawn_whole_ = false;
};

// Largest height map and block counts a terrain mesh is made for.
inline constexpr int kMaxHeightMapSide = 2049;
inline constexpr int kMaxTerrainBlocks = 64; // along each axis

// Makes a terrain mesh: its geometry follows the height function exactly at every height-map
// pixel and block edge (so it is the height function's surface, cut into flat triangles between
// them), one geometry group per block in block order, every block showing the material, and the
// levels of detail measured on it. Null when the height map or the block counts exceed the
// limits above or a block count is negative.
std::shared_ptr<Mesh> MakeTerrainMesh(std::string name, const Image& height_map,
                                      const Vec3& top_left, const Vec3& scale, int blocks_x,
                                      int blocks_z, std::shared_ptr<Material> material);

} // namespace engine
