#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/transform.h"

namespace engine {

class Camera;

// Levels of detail of the terrain: each block's grid is cut into patches of at most
// kTerrainPatchCells x kTerrainPatchCells cells, and a patch at level l draws every (2^l)-th
// sample line of its grid (steps 1, 2, 4 and 8) and always its last one, so it keeps its edges.
inline constexpr int kTerrainLevels = 4;
inline constexpr int kTerrainPatchCells = 8;
// The largest height difference, in pixels of the picture, between a level's surface and the
// full grid's that the choice of levels lets show.
inline constexpr float kTerrainPixelTolerance = 2.0f;

// Where one block's vertices lie in the terrain geometry: a grid of columns (along x) by rows
// (along z), row by row from first_vertex, each at least 2.
struct TerrainBlockGrid {
    std::uint32_t first_vertex = 0;
    int columns = 2;
    int rows = 2;
};

// The four edges of a patch: north at its low z, south at its high z, west at its low x, east at
// its high x.
enum TerrainEdge { kEdgeNorth, kEdgeSouth, kEdgeWest, kEdgeEast };

// What a camera sees of one patch: whether it may show in the picture, the level it is drawn at,
// and how far the eye is from the patch's box (world units, 0 inside).
struct TerrainPatchChoice {
    bool visible = false;
    int level = 0;
    float distance = 0.0f;
};

// The levels of detail of a terrain mesh's patches, measured once from its geometry. The height
// function, beam tests and placements never use them: they keep the full grid.
class TerrainLevels {
public:
    TerrainLevels() = default;
    // Cuts every block (numbered as the terrain's: k = x + z * blocks_x) into patches and
    // measures each patch's box and the error of each level from the vertex positions (the
    // terrain geometry's).
    TerrainLevels(const std::vector<Vec3>& positions, int blocks_x, int blocks_z,
                  const std::vector<TerrainBlockGrid>& grids);

    int GetBlockCount() const { return static_cast<int>(first_patches_.size()) - 1; }
    // The patches of block k are numbered from GetFirstPatch(k) to GetFirstPatch(k + 1) - 1.
    int GetFirstPatch(int block) const { return first_patches_[block]; }
    int GetPatchCount() const { return static_cast<int>(patches_.size()); }
    // The patch's box in the mesh's space.
    const Vec3& GetLow(int patch) const { return patches_[patch].low; }
    const Vec3& GetHigh(int patch) const { return patches_[patch].high; }
    // The patch across the edge, or -1 at the terrain's rim.
    int GetNeighbour(int patch, TerrainEdge edge) const { return patches_[patch].neighbours[edge]; }
    // The largest vertical distance (world units) between the surface of the level and the full
    // grid's at any full-grid vertex of the patch; it never falls from one level to the next.
    float GetError(int patch, int level) const { return patches_[patch].error[level]; }

    // Chooses for the camera, with the terrain mesh placed in the world by placement: a patch is
    // visible unless its box lies wholly outside the renderer's view volume, and it is drawn at
    // the coarsest level whose error, seen from the patch's nearest point, spans at most
    // kTerrainPixelTolerance pixels. One choice per patch, in patch order, into out.
    void Choose(const Camera& camera, const Transform& placement,
                std::vector<TerrainPatchChoice>& out) const;
    // The level across each edge of the patch: its neighbour's level, or the patch's own at the
    // terrain's rim.
    std::array<int, 4> NeighbourLevels(int patch,
                                       const std::vector<TerrainPatchChoice>& choices) const;
    // Appends the triangles (indices into the terrain geometry) of the patch at the level; along
    // an edge whose level across is coarser, the edge vertices that the coarser grid lacks are
    // drawn at their coarser neighbours, so both sides share every edge vertex and no crack
    // opens. At level 0 with no coarser edge these are the patch's triangles of the geometry.
    void AppendTriangles(int patch, int level, const std::array<int, 4>& levels_across,
                         std::vector<std::uint32_t>& out) const;

private:
    struct Patch {
        // The patch's grid: columns x rows vertices from first_vertex, rows stride apart.
        std::uint32_t first_vertex = 0;
        int columns = 2;
        int rows = 2;
        int stride = 2;
        Vec3 low{0.0f};
        Vec3 high{0.0f};
        std::array<float, kTerrainLevels> error{};
        // The patch across each edge, or -1 at the rim.
        std::array<int, 4> neighbours{-1, -1, -1, -1};
    };

    void Measure(Patch& patch, const std::vector<Vec3>& positions) const;

    std::vector<Patch> patches_;
    std::vector<int> first_patches_{0};
};

} // namespace engine
