/*
 * Loads a map and its terrain, and keeps the terrain's texture level in step with the camera's
 * height. LoadMap runs the loader, builds a fresh view, and places a new following camera at the
 * map's first predefined camera through SelectCameraPosition. It then prepares the engine and
 * calls InitTerrain, which finds the terrain mesh in any sector, checks its geometry, caches its
 * extents and height function, and loads three textures for each block. UpdateTerrainLOD picks
 * level 1, 2 or 3 from the camera's height and swaps the block materials only when the level
 * changes.
 */
#include "base/app_config.h"
#include "base/globals.h"
#include "base/number_pattern.h"
#include "base/print_error.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "shell/app_base.h"

#include <cmath>

bool AppBase::LoadMap(const std::string& file) {
    std::string error;
    // A failed load returns before the camera is reset, so the previous view and camera stay as
    // they were.
    if (!loader_->LoadMap(file, error)) {
        PrintError("Cannot load map \"%s\"!", file.c_str());
        return false;
    }
    // A camera on an earlier view would be left on a view that is gone.
    followCamera_.reset();
    // The view must exist before SelectCameraPosition, which returns false without one.
    view_ = std::make_unique<engine::View>(*engine_, screenWidth_, screenHeight_);
    // Index 0 is the map's first predefined camera.
    if (!SelectCameraPosition(0)) {
        PrintError("No predefined cameras in map!");
        return false;
    }
    // The engine is prepared only once a camera has been placed; the terrain is then sought under
    // the fixed mesh name "terrain".
    engine_->Prepare();
    return InitTerrain("terrain");
}

bool AppBase::SelectCameraPosition(int index) {
    // The camera list is looked up only on the first call and kept as a pointer after that.
    if (cameraPositions_ == nullptr)
        cameraPositions_ = &engine_->GetCameraPositions();
    // A negative or too-large index, or a missing view, returns false and leaves the camera
    // untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= cameraPositions_->size() || !view_)
        return false;
    const engine::CameraPosition& position = (*cameraPositions_)[static_cast<std::size_t>(index)];
    // The map loader accepts no camera in a sector that the map does not have.
    auto sector = engine_->FindSector(position.sector);
    if (!sector)
        return false;
    currentSector_ = std::move(sector);
    // Only a newly built camera is put into the sector; an existing one is moved, but it keeps the
    // sector it was built with.
    if (!followCamera_)
        followCamera_ = std::make_unique<FollowCamera>(view_->GetCamera(), currentSector_);
    followCamera_->SetCameraPosition(position.position);
    // The stored forward vector is used as a direction, not as a point to look at.
    followCamera_->LookAlong(position.forward, position.up);
    return true;
}

namespace {

// These are the configuration keys of the file-name patterns for levels 1 to 3, in that order;
// InitTerrain indexes them by level minus one.
const char* const kTerrainTextureKeys[3] = {"TEXTURE_TERRAIN_LOD1", "TEXTURE_TERRAIN_LOD2",
                                            "TEXTURE_TERRAIN_LOD3"};

// The material of block k at a level: TEXTURE_terrain3_LOD2 for block 3 at level 2.
std::string BlockMaterialName(const std::string& terrain, int block, int level) {
    // Blocks are numbered from 0 here, while the texture file numbers start at 1.
    return "TEXTURE_" + terrain + std::to_string(block) + "_LOD" + std::to_string(level);
}

} // namespace

bool AppBase::InitTerrain(const std::string& name) {
    terrainName_ = name;
    std::shared_ptr<engine::Mesh> mesh;
    for (const auto& sector : engine_->GetSectors()) {
        // The first sector holding a mesh of that name wins.
        mesh = sector->FindMesh(name);
        if (mesh)
            break;
    }
    if (!mesh) {
        PrintError("Cannot find meshobject \"%s\"!", name.c_str());
        return false;
    }
    engine::TerrainState* state = mesh->GetTerrain();
    if (state == nullptr) {
        PrintError("Cannot init iTerrFuncState!");
        return false;
    }
    // Only a terrain anchored at the origin is accepted, because TerrainHeight maps world x and z
    // to the 0 to 1 range by scaling alone.
    const engine::Vec3& topLeft = state->GetTopLeft();
    if (!(topLeft.x == 0.0f && topLeft.y == 0.0f && topLeft.z == 0.0f)) {
        PrintError("Terrain.topleft must be (0, 0, 0)!");
        return false;
    }
    const engine::Vec3& scale = state->GetScale();
    // For example, a scale.x of 4 with 256 blocks along x gives an xExtent of 1024.
    const float xExtent = scale.x * static_cast<float>(state->GetBlocksX());
    const float zExtent = scale.z * static_cast<float>(state->GetBlocksZ());
    // Positions are divided by the extents: a terrain without area has no place for anything.
    if (!(xExtent > 0.0f) || !(zExtent > 0.0f) || !std::isfinite(xExtent) ||
        !std::isfinite(zExtent) || !std::isfinite(scale.y)) {
        PrintError("Cannot init iTerrFuncState!");
        return false;
    }
    // The aliasing constructor shares ownership of the mesh while pointing at its terrain state,
    // so the state lives as long as the mesh is held.
    terrainState_ = std::shared_ptr<engine::TerrainState>(mesh, state);
    terrainSize_ = engine::Vec3(xExtent, scale.y, zExtent);
    // Multiplying world x and z by these reciprocals gives 0 to 1 over the terrain; with an
    // xExtent of 1024, x = 512 gives 0.5.
    terrainFactors_ = engine::Vec3(1.0f / xExtent, scale.y, 1.0f / zExtent);
    heightFunction_ = state->GetHeightFunction();
    if (heightFunction_ == nullptr) {
        PrintError("Cannot init iTerrainHeightFunction!");
        return false;
    }
    std::string patterns[3];
    for (int level = 0; level < 3; ++level) {
        patterns[level] = g_config->Get(kTerrainTextureKeys[level]);
        // Every pattern is tested with the number 1 before any texture loads, so a bad key returns
        // false with nothing loaded.
        if (!FillNumberPattern(patterns[level], 1)) {
            PrintError("Config parameter \"%s\" must be a file name with one %%d!",
                       kTerrainTextureKeys[level]);
            return false;
        }
    }
    // Blocks load from last to first, each at all three levels; block 0 at level 2 gets the
    // level-2 pattern filled with 1.
    for (int block = state->GetBlockCount() - 1; block >= 0; --block)
        for (int level = 1; level <= 3; ++level)
            LoadTexture(BlockMaterialName(name, block, level),
                        *FillNumberPattern(patterns[level - 1], block + 1));
    return true;
}

void AppBase::UpdateTerrainLOD() {
    if (!terrainState_ || !followCamera_)
        return;
    const double threshold1 = terrainThreshold1_.Get();
    const double threshold2 = terrainThreshold2_.Get();
    const double height = followCamera_->GetCameraPosition().y;
    // With thresholds of 300 and 800, a camera at height 500 gets level 2; at exactly 300 it stays
    // at level 1, because the comparisons are strict.
    int level = 1;
    if (height > threshold1) {
        level = 2;
        if (height > threshold2)
            level = 3;
    }
    // Materials are swapped only when the camera's height crosses a threshold.
    if (level == terrainLevel_)
        return;
    terrainLevel_ = level;
    // The block range 0 to count minus 1 covers every block.
    terrainState_->LoadMaterialGroup(
        *engine_, [&](int block) { return BlockMaterialName(terrainName_, block, level); }, 0,
        terrainState_->GetBlockCount() - 1);
}
