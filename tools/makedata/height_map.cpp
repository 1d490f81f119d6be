#include "tools/makedata/height_map.h"

#include <algorithm>
#include <cmath>

#include "tools/makedata/noise.h"
#include "tools/makedata/world.h"

namespace {

struct Spot {
    double x, z;
};

// The island's backbone: broad land along these chains keeps the road network inside one island.
const std::vector<std::vector<Spot>>& Spines() {
    static const std::vector<std::vector<Spot>> spines = {
        {{45, 50},
         {120, 80},
         {150, 140},
         {195, 210},
         {230, 260},
         {200, 330},
         {175, 400},
         {200, 470},
         {210, 540},
         {260, 600},
         {340, 670}},
        {{90, 130}, {100, 230}, {125, 285}, {160, 370}},
        {{180, 560}, {215, 680}, {290, 700}},
        {{140, 200}, {170, 270}},
        {{165, 95}, {205, 135}},
        {{240, 120}, {255, 300}, {250, 430}, {300, 560}},
    };
    return spines;
}

double SegmentDistance(double x, double z, double x0, double z0, double x1, double z1) {
    const double dx = x1 - x0, dz = z1 - z0;
    const double len2 = dx * dx + dz * dz;
    const double t = std::clamp(((x - x0) * dx + (z - z0) * dz) / len2, 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), z - (z0 + t * dz));
}

double SmoothStep(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double SettlementRadius(world::Size size) {
    switch (size) {
    case world::Size::City:
        return 34;
    case world::Size::Town:
        return 30;
    case world::Size::Village:
        return 20;
    }
    return 20;
}

// The ground under a town's square is level out to where no cell under the disc has a corner on
// the rim (the disc's radius and a cell's diagonal, since heights are bilinear between samples),
// and blends back into the land over the rim.
constexpr double kLevelRadius = world::kSquareRadius + 3;
constexpr double kRimWidth = 10;
constexpr double kSquareGround = kLevelRadius + kRimWidth;

// The raw height at a world point, before the squares are levelled and before rounding.
double Elevation(double x, double z) {
    constexpr double kRoadLand = 16;  // land reaches this far on both sides of a road
    constexpr double kSpineLand = 42; // and this far from the backbone
    constexpr double kCoastNoise = 11;
    constexpr double kEdgeSea = 14; // the terrain's rim is always sea

    double road = 1e9;
    for (const world::Road& r : world::Roads())
        road = std::min(road, SegmentDistance(x, z, r.x0, r.z0, r.x1, r.z1));
    double skeleton = road;
    double land = road - kRoadLand;
    for (const world::Settlement& s : world::Settlements()) {
        const double d = std::hypot(x - s.x, z - s.z);
        // A town's square may stand beside its houses: land around it too, and no hills before
        // its levelled ground has blended back into the land.
        const double square = std::hypot(x - s.squareX, z - s.squareZ);
        skeleton = std::min({skeleton, d, std::max(0.0, square - kSquareGround)});
        land = std::min({land, d - SettlementRadius(s.size), square - SettlementRadius(s.size)});
    }
    for (const auto& spine : Spines())
        for (size_t i = 1; i < spine.size(); ++i)
            land = std::min(land, SegmentDistance(x, z, spine[i - 1].x, spine[i - 1].z, spine[i].x,
                                                  spine[i].z) -
                                      kSpineLand);

    double coast = land + kCoastNoise * Fractal(x / 60, z / 60, 4, 11);
    const double edge = std::min({x, world::kExtentX - x, z, world::kExtentZ - z});
    coast = std::max(coast, kEdgeSea - edge);
    if (coast >= 0) {
        // Towards the rim the floor sinks to the open sea's, which the sea beyond the terrain
        // continues at the same height and colour.
        constexpr double kMaxDepth = 127 - world::kOpenSea;
        const double depth =
            std::max(std::min(coast * 0.15, kMaxDepth), kMaxDepth * SmoothStep(kEdgeSea, 0, edge));
        return 127 - depth;
    }

    // Inland the ground rises; hills and mountains grow away from the roads and settlements, so
    // towns stand on gentle ground.
    const double inland = -coast;
    const double open = SmoothStep(8, 35, skeleton);
    const double base = 131 + std::min(inland, 50.0) * 0.35;
    const double hills = std::max(0.0, Fractal(x / 45, z / 45, 5, 23) + 0.1);
    const double mountains = hills * std::min(inland / 40, 1.0) * 120;
    const double roughness = 3 * Fractal(x / 12, z / 12, 3, 37);
    return std::clamp(base + (mountains + roughness) * open, 130.0, 250.0);
}

// A town's square is a flat disc that the 3D program sets at the ground's height under its
// centre: the ground under it is levelled to that height, and blends back into the land around.
struct Square {
    double x, z;
    double level; // a whole raw height, so the levelled samples are exact
};

std::vector<Square> Squares() {
    std::vector<Square> squares;
    for (const world::Settlement& s : world::Settlements())
        squares.push_back({s.squareX, s.squareZ,
                           static_cast<double>(std::lround(Elevation(s.squareX, s.squareZ)))});
    return squares;
}

double Levelled(double raw, double x, double z, const std::vector<Square>& squares) {
    for (const Square& s : squares) {
        const double flat =
            1 - SmoothStep(kLevelRadius, kLevelRadius + kRimWidth, std::hypot(x - s.x, z - s.z));
        raw += (s.level - raw) * flat;
    }
    return raw;
}

} // namespace

HeightMap HeightMap::Generate() {
    const std::vector<Square> squares = Squares();
    HeightMap map;
    map.values_.resize(static_cast<size_t>(kColumns) * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const double x = column * world::kExtentX / (kColumns - 1);
            const double z = row * world::kExtentZ / (kRows - 1);
            map.values_[static_cast<size_t>(row) * kColumns + column] =
                static_cast<std::uint8_t>(std::lround(Levelled(Elevation(x, z), x, z, squares)));
        }
    return map;
}

double HeightMap::RawAt(double x, double z) const {
    const double u = std::clamp(x / world::kExtentX, 0.0, 1.0) * (kColumns - 1);
    const double v = std::clamp(z / world::kExtentZ, 0.0, 1.0) * (kRows - 1);
    const int c = std::min(static_cast<int>(u), kColumns - 2);
    const int r = std::min(static_cast<int>(v), kRows - 2);
    const double fu = u - c, fv = v - r;
    const double top = Raw(c, r) + (Raw(c + 1, r) - Raw(c, r)) * fu;
    const double bottom = Raw(c, r + 1) + (Raw(c + 1, r + 1) - Raw(c, r + 1)) * fu;
    return top + (bottom - top) * fv;
}

bool HeightMap::IsLand(double x, double z) const {
    return RawAt(x, z) > world::kSeaLevel + 0.5;
}

double HeightMap::Light(double x, double z) const {
    constexpr double kStep = 2.5;   // wide enough to smooth the steps of whole raw heights
    constexpr double kRelief = 2.5; // steeper than life, so the low hills read on the pictures
    const double scale = world::kHeightScale * kRelief / (2 * kStep);
    const double dx = (RawAt(x + kStep, z) - RawAt(x - kStep, z)) * scale;
    const double dz = (RawAt(x, z + kStep) - RawAt(x, z - kStep)) * scale;
    // Normal (-dx, 1, -dz) against the light direction (1, 1.4, 1).
    const double n = std::sqrt(dx * dx + 1 + dz * dz);
    const double l = std::sqrt(1 + 1.96 + 1);
    const double cosine = (-dx + 1.4 - dz) / (n * l);
    return cosine / (1.4 / l);
}
