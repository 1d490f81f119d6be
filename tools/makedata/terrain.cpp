#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/height_map.h"
#include "tools/makedata/landscape.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/noise.h"
#include "tools/makedata/sea.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/world.h"

namespace {

constexpr double kRoadHalfWidth = 1.6; // world units

// The texture of block k at a side of `size` pixels: column c lies at
// x = x0 + c / (size - 1) × 100 and row r at z = z0 + r / (size - 1) × 100, where block k starts
// at x0 = (k mod 4) × 100, z0 = (k div 4) × 100. The first and last columns and rows lie on the
// block's edges, so two neighbours show the same colours along the edge they share: the terrain
// clamps each block's texture at its edges, and texels half a pixel in from both sides would meet
// there as a line, with roads stepping sideways across it.
Raster BlockTexture(const HeightMap& heights, int block, int size, bool detailed) {
    const double x0 = (block % world::kBlocksX) * world::kBlockSize;
    const double z0 = (block / world::kBlocksX) * world::kBlockSize;
    const double perPixel = world::kBlockSize / (size - 1);
    Raster picture(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const double x = x0 + world::kBlockSize * c / (size - 1);
            const double z = z0 + world::kBlockSize * r / (size - 1);
            Rgba colour = heights.IsLand(x, z) ? landscape::Land(heights, x, z)
                                               : landscape::Water(heights, x, z);
            if (detailed)
                colour = Scale(colour, 1 + 0.07 * ValueNoise(x * 1.5, z * 1.5, 51));
            picture.Set(c, r, colour);
        }
    // The raster's pixel c spans [c, c + 1), its centre at c + 0.5.
    const auto at = [&](double x, double z) {
        return Point{(x - x0) / perPixel + 0.5, (z - z0) / perPixel + 0.5};
    };
    for (const world::Road& road : world::Roads())
        picture.FillCapsule(at(road.x0, road.z0), at(road.x1, road.z1), kRoadHalfWidth / perPixel,
                            landscape::kRoad);
    return picture;
}

// Shown on the terrain until the first choice of block textures: plain grass.
Raster BaseTexture() {
    constexpr int kSize = 64;
    Raster picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            picture.Set(x, y, Scale(Opaque(104, 148, 70), 1 + 0.08 * Hash01(x, y, 61)));
    return picture;
}

nlohmann::ordered_json Triple(double a, double b, double c) {
    return nlohmann::ordered_json::array({a, b, c});
}

std::string MapFile() {
    using Json = nlohmann::ordered_json;
    Json map;
    map["sky"] = Json::array({150, 186, 226});
    map["materials"] = Json::array({{{"name", "terrain_base"}, {"texture", "terrain/base.png"}},
                                    {{"name", "sea"}, {"texture", "terrain/sea.png"}}});
    map["sectors"] = Json::array({{{"name", "world"}}});
    Json terrain;
    terrain["name"] = "terrain";
    terrain["sector"] = "world";
    terrain["heightmap"] = "terrain/height.png";
    terrain["topleft"] = Triple(0, 0, 0);
    terrain["scale"] = Triple(world::kBlockSize, world::kHeightScale, world::kBlockSize);
    terrain["blocks"] = Json::array({world::kBlocksX, world::kBlocksZ});
    terrain["material"] = "terrain_base";
    map["terrain"] = terrain;
    map["meshes"] = Json::array({{{"name", "sea"},
                                  {"sector", "world"},
                                  {"model", "terrain/sea.obj"},
                                  {"material", "sea"}}});
    Json camera;
    camera["name"] = "overview";
    camera["sector"] = "world";
    camera["position"] = Triple(-150, 300, 400);
    camera["forward"] = Triple(0.8, -0.55, 0);
    camera["up"] = Triple(0, 1, 0);
    map["cameras"] = Json::array({camera});
    return map.dump(2) + "\n";
}

} // namespace

void MakeTerrain(const DataFolder& folder, Settings& settings, const HeightMap& heights) {
    folder.WriteGreyPng("terrain/height.png", HeightMap::kColumns, HeightMap::kRows,
                        heights.Values().data());
    folder.WritePng("terrain/base.png", BaseTexture(), false);
    folder.WriteText("terrain/sea.obj", SeaAround().Obj("sea"));
    folder.WritePng("terrain/sea.png", SeaTexture(), false);
    const int blocks = world::kBlocksX * world::kBlocksZ;
    for (int level = 1; level <= 3; ++level) {
        const int size = 256 >> (level - 1);
        for (int block = 0; block < blocks; ++block)
            folder.WritePng("terrain/block" + std::to_string(block + 1) + "_lod" +
                                std::to_string(level) + ".png",
                            BlockTexture(heights, block, size, level == 1), false);
    }
    folder.WriteText("world.json", MapFile());

    settings.Section("Map and terrain");
    settings.Add("MAP_FILE", "world.json", Reader::Viewer3D);
    for (int level = 1; level <= 3; ++level)
        settings.Add("TEXTURE_TERRAIN_LOD" + std::to_string(level),
                     "terrain/block%d_lod" + std::to_string(level) + ".png", Reader::Viewer3D);
    settings.Add("TERRAIN_LOD_THRESHOLD1", "100", Reader::Viewer3D);
    settings.Add("TERRAIN_LOD_THRESHOLD2", "200", Reader::Viewer3D);
    settings.Add("TERR_CALC_STEP", "0.5", Reader::Viewer3D);
}
