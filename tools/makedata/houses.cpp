// The six house types of the towns: a foundation that reaches into the ground (so a house on a
// slope never floats), the walls and the roof, in one frame with the ground at y = 0. Footprints
// stay within 8 × 8, since neighbouring houses may stand 11.3 apart.

#include <algorithm>
#include <string>
#include <vector>

#include "tools/makedata/makers.h"
#include "tools/makedata/mesh.h"
#include "tools/makedata/model_files.h"
#include "tools/makedata/noise.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/surfaces.h"

namespace {

// Picks the shape RoofOf builds; Gable also makes Walls add the two gable triangles, and Flat
// makes RoofPicture use plain grain instead of tiles.
enum class Roof { Gable, Hip, Flat };

struct HouseType {
    double width, depth; // along x and z
    double wallTop, roofTop;
    Roof roof;
    int floors, windows; // window rows and columns on every wall
    Rgba plaster, roofColour;
    int textureSize; // of the first level; each further level halves it
};

// Indexed by type − 1 in MakeHouses, so the order fixes which entry becomes HOUSE1 to HOUSE6. On
// flat roofs, roofTop is the top of the stair house; for the fourth entry, the slab spans 7.6 to
// 7.85 and the stair house rises to 8.0.
constexpr HouseType kTypes[] = {
    {4.0, 5.0, 2.0, 3.0, Roof::Gable, 1, 2, Opaque(226, 214, 180), Opaque(168, 72, 48), 128},
    {5.0, 6.0, 3.0, 4.5, Roof::Gable, 2, 3, Opaque(236, 226, 200), Opaque(150, 60, 40), 128},
    {5.5, 5.0, 3.0, 4.5, Roof::Hip, 2, 3, Opaque(214, 190, 150), Opaque(110, 70, 52), 128},
    {6.0, 6.0, 7.6, 8.0, Roof::Flat, 3, 3, Opaque(200, 200, 196), Opaque(120, 120, 118), 256},
    {7.0, 6.0, 9.4, 10.0, Roof::Flat, 4, 4, Opaque(186, 160, 130), Opaque(110, 106, 100), 256},
    {7.0, 7.0, 11.2, 12.0, Roof::Flat, 5, 4, Opaque(150, 170, 190), Opaque(96, 100, 108), 256},
};

constexpr double kPlinth = 0.3;   // the foundation shows this far above the ground
constexpr double kBelow = 1.5;    // and reaches this far below it
constexpr double kOverhang = 0.3; // of the pitched roofs

Mesh Foundation(const HouseType& t) {
    Mesh m;
    m.Box({-t.width / 2 - 0.2, -kBelow, -t.depth / 2 - 0.2},
          {t.width / 2 + 0.2, kPlinth, t.depth / 2 + 0.2});
    return m;
}

// The walls, with the gable ends of a gable roof (its ridge runs along z).
Mesh Walls(const HouseType& t) {
    Mesh m;
    const double x = t.width / 2, z = t.depth / 2;
    // The walls start at kPlinth, the foundation's top, so the two boxes meet without overlapping.
    m.Box({-x, kPlinth, -z}, {x, t.wallTop, z});
    // The triangles close the ends at z = ±depth/2 under a ridge at x = 0, the same line along
    // which RoofOf's gable planes meet.
    if (t.roof == Roof::Gable)
        for (const double side : {-1.0, 1.0})
            m.Polygon(
                {{-x, t.wallTop, side * z}, {x, t.wallTop, side * z}, {0, t.roofTop, side * z}},
                {0, 0, side});
    return m;
}

Mesh RoofOf(const HouseType& t) {
    Mesh m;
    const double x = t.width / 2 + kOverhang, z = t.depth / 2 + kOverhang;
    // The eave sits 0.15 below the wall top, so the roof planes overlap the walls instead of
    // leaving a gap.
    const double eave = t.wallTop - 0.15;
    switch (t.roof) {
    case Roof::Gable:
        // Each side plane runs from the eave at ±x up to the ridge at x = 0 along the whole
        // overhung depth; (side, 1, 0) only chooses the winding, because Triangle computes the lit
        // normal from the corners.
        for (const double side : {-1.0, 1.0})
            m.Polygon(
                {{side * x, eave, -z}, {0, t.roofTop, -z}, {0, t.roofTop, z}, {side * x, eave, z}},
                {side, 1, 0});
        break;
    case Roof::Hip: {
        // With the third type's 5.5 × 5.0, ridge = 0.25, so the ridge spans x = −0.25 to 0.25;
        // trapezoids then slope to ±z and triangles to ±x.
        const double ridge = std::max(0.0, (t.width - t.depth) / 2); // half its length, along x
        const Vec3 a{-ridge, t.roofTop, 0}, b{ridge, t.roofTop, 0};
        m.Polygon({{-x, eave, -z}, {x, eave, -z}, b, a}, {0, 1, -1});
        m.Polygon({{x, eave, z}, {-x, eave, z}, a, b}, {0, 1, 1});
        m.Polygon({{x, eave, -z}, {x, eave, z}, b}, {1, 1, 0});
        m.Polygon({{-x, eave, z}, {-x, eave, -z}, a}, {-1, 1, 0});
        break;
    }
    case Roof::Flat: {
        // The slab overhangs the walls by 0.15 on every side and is 0.25 thick.
        const double w = t.width / 2 + 0.15, d = t.depth / 2 + 0.15;
        m.Box({-w, t.wallTop, -d}, {w, t.wallTop + 0.25, d});
        // A stair house on the roof, up to the building's full height.
        m.Box({w - 2.4, t.wallTop + 0.25, d - 2.2}, {w - 0.6, t.roofTop, d - 0.4});
        break;
    }
    }
    return m;
}

Raster WallPicture(const HouseType& t) {
    const int size = t.textureSize;
    Raster picture = surfaces::Grain(size, t.plaster, 0.08, 131);
    // The height is split into floors + 0.35 cells; for the first type at 128 pixels, cellH ≈
    // 94.8. Its door runs from about 23.7 down to (1 + 0.3) × 94.8 ≈ 123.3, just short of 128.
    const double cellW = static_cast<double>(size) / t.windows;
    const double cellH = static_cast<double>(size) / (t.floors + 0.35); // a strip of plinth
    for (int floor = 0; floor < t.floors; ++floor)
        for (int col = 0; col < t.windows; ++col) {
            const double x0 = col * cellW, y0 = floor * cellH + 0.3 * cellH;
            // The door takes the last floor's column windows / 2, which is column 1 of 2 or 3 and
            // column 2 of 4.
            const bool door = floor == t.floors - 1 && col == t.windows / 2;
            const double wx0 = x0 + cellW * 0.28, wx1 = x0 + cellW * 0.72;
            const double wy0 = door ? y0 - 0.05 * cellH : y0 + 0.05 * cellH;
            const double wy1 = door ? (floor + 1) * cellH + 0.3 * cellH : y0 + 0.6 * cellH;
            // The frame is at least one pixel wide: 128 / 96 gives about 1.33, and 256 / 96 gives
            // about 2.67.
            const double frame = std::max(1.0, size / 96.0);
            // A larger light rectangle drawn first and then overdrawn by the glass or door leaves
            // a border of width frame.
            picture.FillRect(wx0 - frame, wy0 - frame, wx1 + frame, wy1 + frame,
                             Opaque(240, 236, 228));
            picture.FillRect(wx0, wy0, wx1, wy1, door ? Opaque(104, 66, 40) : Opaque(62, 84, 112));
            // Windows, but not doors, get a light horizontal bar across their middle.
            if (!door)
                picture.FillRect(wx0, (wy0 + wy1) / 2 - frame / 2, wx1, (wy0 + wy1) / 2 + frame / 2,
                                 Opaque(240, 236, 228));
        }
    return picture;
}

Raster RoofPicture(const HouseType& t) {
    const int size = t.textureSize;
    if (t.roof == Roof::Flat)
        return surfaces::Grain(size, t.roofColour, 0.25, 141);
    // The base colour at 0.6 brightness shows through the gaps between tiles as grout.
    Raster picture(size, size, Scale(t.roofColour, 0.6));
    const int rows = 12, cols = 10;
    const double h = static_cast<double>(size) / rows, w = static_cast<double>(size) / cols;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col <= cols; ++col) {
            const double x = (col - (row % 2) * 0.5) * w;
            // The gaps are 0.5 pixels at each side and top and 1 pixel at the bottom; each tile's
            // brightness depends only on (col, row), so the tiles are the same on every run.
            picture.FillRect(x + 0.5, row * h + 0.5, x + w - 0.5, (row + 1) * h - 1,
                             Scale(t.roofColour, 0.85 + 0.3 * Hash01(col, row, 151)));
        }
    return picture;
}

// Six courses of four stones each, with odd courses staggered by half a stone, in the same pattern
// as the roof tiles.
Raster StonePicture(int size) {
    Raster picture(size, size, Opaque(90, 88, 84));
    const int rows = 6;
    const double h = static_cast<double>(size) / rows;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col <= 4; ++col) {
            const double x = (col - (row % 2) * 0.5) * size / 4.0;
            picture.FillRect(x + 1, row * h + 1, x + size / 4.0 - 1, (row + 1) * h - 1,
                             Scale(Opaque(150, 146, 138), 0.85 + 0.3 * Hash01(col, row, 161)));
        }
    return picture;
}

} // namespace

// For each of the six types, this saves three models and three textures at three levels, named
// FACTORY_ or TEXTURE_ plus HOUSEn_ and ZAKL, STENY or STRECHA, with textures also getting _LODn.
void MakeHouses(const DataFolder& folder, Settings& settings) {
    settings.Section("Houses");
    for (int type = 1; type <= 6; ++type) {
        const HouseType& t = kTypes[type - 1];
        const std::string prefix = "HOUSE" + std::to_string(type) + "_";
        SaveModel(folder, settings, "FACTORY_" + prefix + "ZAKL", Foundation(t));
        SaveModel(folder, settings, "FACTORY_" + prefix + "STENY", Walls(t));
        SaveModel(folder, settings, "FACTORY_" + prefix + "STRECHA", RoofOf(t));
        // Each picture is drawn once per type, and each level passes one more halving to
        // surfaces::Halved than the level before, starting at 0.
        const Raster stone = StonePicture(t.textureSize);
        const Raster walls = WallPicture(t);
        const Raster roof = RoofPicture(t);
        for (int level = 1; level <= 3; ++level) {
            const std::string lod = "_LOD" + std::to_string(level);
            SaveTexture(folder, settings, "TEXTURE_" + prefix + "ZAKL" + lod,
                        surfaces::Halved(stone, level - 1));
            SaveTexture(folder, settings, "TEXTURE_" + prefix + "STENY" + lod,
                        surfaces::Halved(walls, level - 1));
            SaveTexture(folder, settings, "TEXTURE_" + prefix + "STRECHA" + lod,
                        surfaces::Halved(roof, level - 1));
        }
    }
}
