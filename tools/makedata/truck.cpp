// The truck (CAR): a cab with an open cargo bed on three axles. Every part is modelled in the
// frame its program places it in: y up, ground at y = 0, the truck facing -z and +x its left.
// Parts that the program positions (wheels, steering wheel, crates) are modelled around their
// own origin; the others in the cab's frame.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/makedata/mesh.h"
#include "tools/makedata/model_files.h"
#include "tools/makedata/vehicle_parts.h"

namespace {

constexpr Vec3 kAxisX{1, 0, 0};
constexpr Vec3 kAxisY{0, 1, 0};

constexpr double kFrontRadius = 0.195;
constexpr double kRearRadius = 0.2;
constexpr double kTyreHalfWidth = 0.06;

// Both sides of a part, mirrored across x = 0.
void Pair(Mesh& m, Vec3 lo, Vec3 hi) {
    m.Box(lo, hi);
    m.Box({-hi.x, lo.y, lo.z}, {-lo.x, hi.y, hi.z});
}

// The cab: bonnet between the front wheels, an open cab with floor, doors, dashboard, posts and
// roof. The simplest level closes the cab into one box.
Mesh Cab(bool simple) {
    Mesh m;
    m.Box({-0.33, 0.28, -1.13}, {0.33, 0.62, -0.62});   // bonnet
    Pair(m, {0.335, 0.40, -1.10}, {0.47, 0.44, -0.66}); // front mudguards
    if (simple) {
        m.Box({-0.45, 0.16, -0.66}, {0.45, 1.16, -0.10});
        return m;
    }
    m.Box({-0.45, 0.16, -0.66}, {0.45, 0.22, -0.10});  // floor
    Pair(m, {0.42, 0.22, -0.62}, {0.45, 0.62, -0.16}); // doors
    m.Box({-0.42, 0.22, -0.66}, {0.42, 0.62, -0.62});  // dashboard
    m.Box({-0.45, 0.22, -0.16}, {0.45, 1.12, -0.10});  // back wall
    Pair(m, {0.41, 0.62, -0.66}, {0.45, 1.12, -0.62}); // windscreen posts
    m.Box({-0.46, 1.10, -0.70}, {0.46, 1.16, -0.10});  // roof
    return m;
}

// A tyre around its hub, its axle along x; both sides alike.
Mesh Tyre(double radius, int segments) {
    Mesh m;
    m.Cylinder({0, 0, 0}, kAxisX, radius, kTyreHalfWidth, segments, true, true);
    return m;
}

// The simplest tyre: closed only on its outer side (+x for the left wheels).
Mesh SidedTyre(double side, int segments) {
    Mesh m;
    m.Cylinder({0, 0, 0}, kAxisX, 0.197, kTyreHalfWidth, segments, side<0, side> 0);
    return m;
}

// A rim on the outer face of a wheel: side +1 for the left wheels (outer face at +x), -1 right.
Mesh Rim(double side, double radius, int segments) {
    Mesh m;
    m.Cylinder({side * (kTyreHalfWidth + 0.003), 0, 0}, kAxisX, radius, 0.003, segments, true,
               true);
    m.Cylinder({side * (kTyreHalfWidth + 0.009), 0, 0}, kAxisX, radius * 0.3, 0.003, segments, true,
               true);
    return m;
}

// One flat rim on both faces, for the simplest wheels of either side.
Mesh TwoSidedRim() {
    Mesh m;
    for (const double side : {1.0, -1.0}) {
        std::vector<Vec3> corners;
        for (int i = 0; i < 8; ++i) {
            const double a = side * 2 * std::numbers::pi * i / 8;
            corners.push_back(
                {side * (kTyreHalfWidth + 0.003), 0.11 * std::sin(a), 0.11 * std::cos(a)});
        }
        m.Polygon(corners, {side, 0, 0});
    }
    return m;
}

// The steering wheel around its hub: the ring lies in the x-z plane and the column goes down
// (-y), so turning it about y steers; the program tilts it about x.
Mesh SteeringWheel() {
    Mesh m;
    m.Ring({0, 0, 0}, kAxisY, 0.075, 0.012, 16);
    m.Box({-0.075, -0.006, -0.008}, {0.075, 0.006, 0.008});
    m.Box({-0.008, -0.006, -0.075}, {0.008, 0.006, 0});
    m.Cylinder({0, 0, 0}, kAxisY, 0.02, 0.012, 10, true, true);
    m.Cylinder({0, -0.1, 0}, kAxisY, 0.012, 0.1, 8, false, true);
    return m;
}

Mesh Seat() {
    Mesh m;
    m.Box({-0.40, 0.22, -0.34}, {0.40, 0.34, -0.16}); // cushion
    m.Box({-0.40, 0.34, -0.22}, {0.40, 0.72, -0.16}); // backrest
    return m;
}

// The cargo bed: its floor's top at y = 0.5, where the crates stand.
Mesh Bed(bool simple) {
    Mesh m;
    if (simple) {
        m.Box({-0.47, 0.44, -0.06}, {0.47, 0.80, 1.90});
        return m;
    }
    m.Box({-0.47, 0.44, -0.06}, {0.47, 0.50, 1.90});  // floor
    Pair(m, {0.44, 0.50, -0.06}, {0.47, 0.80, 1.90}); // sides
    m.Box({-0.44, 0.50, -0.06}, {0.44, 0.90, -0.02}); // front wall
    m.Box({-0.44, 0.50, 1.86}, {0.44, 0.80, 1.90});   // tailgate
    return m;
}

Mesh Chassis() {
    Mesh m;
    Pair(m, {0.18, 0.20, -1.10}, {0.26, 0.30, 1.86}); // rails
    m.Box({-0.45, 0.18, -1.16}, {0.45, 0.30, -1.12}); // bumper
    for (const double z : {-0.8862, 0.7838, 1.2718})
        m.Cylinder({0, z < 0 ? 0.1946 : 0.2002, z}, kAxisX, 0.025, 0.34, 6, true, true); // axles
    Pair(m, {0.26, 0.36, 1.86}, {0.44, 0.43, 1.88}); // brackets of the rear lights
    return m;
}

Mesh Headlights() {
    Mesh m;
    Pair(m, {0.20, 0.48, -1.15}, {0.30, 0.56, -1.13});
    return m;
}

Mesh RearLights() {
    Mesh m;
    Pair(m, {0.34, 0.37, 1.88}, {0.44, 0.43, 1.92});
    return m;
}

// A crate of 0.28 with its origin at the middle of its bottom.
Mesh Crate() {
    Mesh m;
    m.Box({-0.14, 0, -0.14}, {0.14, 0.28, 0.14});
    return m;
}

Mesh BoundingBox() {
    Mesh m;
    m.Box({-0.48, 0, -1.16}, {0.48, 1.16, 1.92});
    return m;
}

} // namespace

void MakeTruckModels(const DataFolder& folder, Settings& settings) {
    const auto save = [&](const std::string& key, const Mesh& mesh) {
        SaveModel(folder, settings, "FACTORY_CAR1_" + key, mesh);
    };
    for (int level = 1; level <= 2; ++level) {
        const std::string lod = "_LOD" + std::to_string(level);
        const int segments = level == 1 ? 16 : 10;
        save("KABINA" + lod, Cab(false));
        save("KOLO1_PNEU" + lod, Tyre(kFrontRadius, segments));
        save("KOLO1L_DISK" + lod, Rim(1, 0.12, segments));
        save("KOLO1R_DISK" + lod, Rim(-1, 0.12, segments));
        save("KOLO2_PNEU" + lod, Tyre(kRearRadius, segments));
        save("KOLO2L_DISK" + lod, Rim(1, 0.125, segments));
        save("KOLO2R_DISK" + lod, Rim(-1, 0.125, segments));
        save("SEDADLO" + lod, Seat());
        save("KORBA" + lod, Bed(false));
        save("PODVOZEK" + lod, Chassis());
        save("SVETLA1" + lod, Headlights());
        save("SVETLA2" + lod, RearLights());
    }
    save("VOLANT_LOD1", SteeringWheel());
    save("KABINA_LOD3", Cab(true));
    save("KOLO_L_PNEU_LOD3", SidedTyre(1, 8));
    save("KOLO_R_PNEU_LOD3", SidedTyre(-1, 8));
    save("KOLO_DISK_LOD3", TwoSidedRim());
    save("SEDADLO_LOD3", Seat());
    save("KORBA_LOD3", Bed(true));
    save("BEDNA", Crate());
    save("BBOX", BoundingBox());
}
