#include <cmath>
#include <numbers>
#include <vector>

#include "tools/makedata/makers.h"
#include "tools/makedata/mesh.h"
#include "tools/makedata/model_files.h"
#include "tools/makedata/noise.h"
#include "tools/makedata/raster.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/world.h"

namespace {

constexpr double kRadius = world::kSquareRadius;
// The ground under a square is level with the square's origin; the paving stands this far above
// it, so that the two never share depths in the picture, and low enough that the vehicles parked
// on the origin seem to stand on it.
constexpr double kRise = 0.05;
constexpr double kSkirt = 2; // reaches this far down, so a tilted plaza never floats
constexpr int kSegments = 24;

// The plaza a town's vehicles stand on: its top is the disc at y = kRise.
Mesh Plaza() {
    Mesh m;
    std::vector<Vec3> top;
    for (int i = 0; i < kSegments; ++i) {
        const double a = -2 * std::numbers::pi * i / kSegments;
        top.push_back({kRadius * std::cos(a), kRise, kRadius * std::sin(a)});
    }
    m.Polygon(top, {0, 1, 0});
    m.Cylinder({0, (kRise - kSkirt) / 2, 0}, {0, 1, 0}, kRadius, (kRise + kSkirt) / 2, kSegments,
               false, false);
    return m;
}

// Paving stones in rows.
Raster Paving(int size) {
    Raster picture(size, size, Opaque(120, 112, 100));
    const int stones = 8;
    const double side = static_cast<double>(size) / stones;
    for (int row = 0; row < stones; ++row)
        for (int col = 0; col <= stones; ++col) {
            const double x = (col - (row % 2) * 0.5) * side;
            const double shade = 0.85 + 0.3 * Hash01(col, row, 121);
            picture.FillRect(x + 1, row * side + 1, x + side - 1, (row + 1) * side - 1,
                             Scale(Opaque(196, 184, 160), shade));
        }
    return picture;
}

} // namespace

void MakeTownBase(const DataFolder& folder, Settings& settings) {
    settings.Section("Town base");
    SaveModel(folder, settings, "FACTORY_CITY_BAZE_LOD1", Plaza());
    SaveTexture(folder, settings, "TEXTURE_CITY_BAZE", Paving(128));
}
