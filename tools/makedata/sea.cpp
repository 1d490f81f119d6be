#include "tools/makedata/sea.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/makedata/landscape.h"
#include "tools/makedata/world.h"

namespace {

constexpr double kCentreX = world::kExtentX / 2;
constexpr double kCentreZ = world::kExtentZ / 2;
constexpr double kLevel = world::kOpenSea * world::kHeightScale;
// The sea and the terrain meet on the rim without sharing vertices, so a pixel of the seam may
// be covered by neither. So the sea goes on under the terrain, where such a pixel shows it rather
// than the sky: a step down at the rim to this depth, below the lowest ground (the open sea's
// floor there), then level this far inwards. Level, it stays behind the ground in the depth
// buffer at the views' distances, and it reaches across the seam seen from anywhere but from
// outside the terrain looking at the rim at a slope flatter than this depth over this reach.
constexpr double kUnderDepth = 0.15;
constexpr double kUnderReach = 25;
// Rings around the world's centre: level out to the first rim ring, then rising to the top. The
// static view and the flybys look from within 650 of the centre and at most 300 high, and see
// 5000 far: the top ring stays within that depth of them and just above the highest, so that the
// sea's edge meets the sky close to where a boundless sea's horizon would be.
constexpr double kLevelRings[] = {600, 900, 1400, 2000, 2600, 3000};
constexpr double kRimOut = 4000;
constexpr double kRimTop = 320;
constexpr int kRimRings = 6;
constexpr int kSegments = 128;
constexpr Vec3 kUp{0, 1, 0};
constexpr Uv kMid{0.5, 0.5};

// The angles of the spokes, seen from the centre: evenly spaced, and through the terrain's four
// corners, so that every stretch of the inner edge runs along one side of the terrain.
std::vector<double> SpokeAngles() {
    std::vector<double> angles;
    for (int i = 0; i < kSegments; ++i)
        angles.push_back(2 * std::numbers::pi * i / kSegments);
    for (const double x : {-kCentreX, kCentreX})
        for (const double z : {-kCentreZ, kCentreZ}) {
            const double a = std::atan2(z, x);
            angles.push_back(a < 0 ? a + 2 * std::numbers::pi : a);
        }
    std::sort(angles.begin(), angles.end());
    return angles;
}

// Where the spoke at the angle crosses the terrain's rim moved that far inwards, at the height.
Vec3 TerrainRim(double angle, double inwards, double height) {
    const double dx = std::cos(angle), dz = std::sin(angle);
    const double tx = std::abs(dx) > 1e-12 ? (kCentreX - inwards) / std::abs(dx) : 1e18;
    const double tz = std::abs(dz) > 1e-12 ? (kCentreZ - inwards) / std::abs(dz) : 1e18;
    const double t = std::min(tx, tz);
    return {kCentreX + t * dx, height, kCentreZ + t * dz};
}

} // namespace

Mesh SeaAround() {
    struct Ring {
        double radius, height;
    };
    std::vector<Ring> rings;
    for (const double r : kLevelRings)
        rings.push_back({r, kLevel});
    const double rimIn = kLevelRings[std::size(kLevelRings) - 1];
    for (int k = 1; k <= kRimRings; ++k) {
        const double t = static_cast<double>(k) / kRimRings;
        rings.push_back(
            {rimIn + (kRimOut - rimIn) * t, kLevel + (kRimTop - kLevel) * t * t * (3 - 2 * t)});
    }

    // Each spoke's points from the inside out: under the terrain, at the foot of the step and at
    // its top on the rim, then on the rings. Neighbouring spokes are joined point by point, so
    // the sea has no gap of its own.
    const auto spoke = [&](double angle) {
        std::vector<Vec3> points = {TerrainRim(angle, kUnderReach, kLevel - kUnderDepth),
                                    TerrainRim(angle, 0, kLevel - kUnderDepth),
                                    TerrainRim(angle, 0, kLevel)};
        for (const Ring& ring : rings)
            points.push_back({kCentreX + ring.radius * std::cos(angle), ring.height,
                              kCentreZ + ring.radius * std::sin(angle)});
        return points;
    };
    const std::vector<double> angles = SpokeAngles();
    Mesh m;
    for (size_t i = 0; i < angles.size(); ++i) {
        const std::vector<Vec3> a = spoke(angles[i]);
        const std::vector<Vec3> b = spoke(angles[(i + 1) % angles.size()]);
        // The step and the rim's slopes are lit as level water, so that they read as sea up to
        // the horizon.
        for (size_t r = 0; r + 1 < a.size(); ++r) {
            m.TriangleLitAs(a[r], kMid, b[r], kMid, b[r + 1], kMid, kUp);
            m.TriangleLitAs(a[r], kMid, b[r + 1], kMid, a[r + 1], kMid, kUp);
        }
    }
    return m;
}

Raster SeaTexture() {
    return Raster(4, 4, landscape::kDeepWater);
}
