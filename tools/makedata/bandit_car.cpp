// The bandit car (BANDIT_CAR): a buggy with a roll cage. Same frame as the truck: y up, ground
// at y = 0, facing -z, +x its left; wheels are modelled around their hubs.

#include <string>

#include "tools/makedata/mesh.h"
#include "tools/makedata/model_files.h"
#include "tools/makedata/vehicle_parts.h"

namespace {

constexpr Vec3 kAxisX{1, 0, 0};
constexpr double kWheelRadius = 0.171;
constexpr double kTyreHalfWidth = 0.05;

void Pair(Mesh& m, Vec3 lo, Vec3 hi) {
    m.Box(lo, hi);
    m.Box({-hi.x, lo.y, lo.z}, {-lo.x, hi.y, hi.z});
}

// The frame and body tub, painted per vehicle.
Mesh Frame() {
    Mesh m;
    m.Box({-0.22, 0.12, -0.80}, {0.22, 0.18, 0.75});  // floor pan
    Pair(m, {0.19, 0.18, -0.40}, {0.23, 0.40, 0.35}); // body sides
    m.Box({-0.20, 0.14, -0.84}, {0.20, 0.34, -0.40}); // nose
    m.Box({-0.23, 0.18, 0.35}, {0.23, 0.36, 0.78});   // engine cover
    m.Box({-0.18, 0.18, 0.28}, {0.18, 0.50, 0.34});   // seat backs
    m.Box({-0.19, 0.30, -0.42}, {0.19, 0.42, -0.36}); // dashboard
    return m;
}

// A tyre with a bulging wall on its outer side: side +1 for the left wheels, -1 right.
Mesh Tyre(double side, int segments) {
    Mesh m;
    m.Cylinder({0, 0, 0}, kAxisX, kWheelRadius, kTyreHalfWidth, segments, true, true);
    m.Ring({side * kTyreHalfWidth, 0, 0}, kAxisX, kWheelRadius * 0.82, 0.014, segments);
    return m;
}

Mesh Rim(double side, int segments) {
    Mesh m;
    m.Cylinder({side * (kTyreHalfWidth + 0.004), 0, 0}, kAxisX, 0.1, 0.006, segments, true, true);
    m.Cylinder({side * (kTyreHalfWidth + 0.012), 0, 0}, kAxisX, 0.03, 0.006, segments, true, true);
    return m;
}

Mesh RollCage() {
    Mesh m;
    Pair(m, {0.17, 0.36, 0.20}, {0.20, 0.82, 0.23});   // main hoop's uprights
    m.Box({-0.20, 0.79, 0.20}, {0.20, 0.85, 0.23});    // its top bar
    Pair(m, {0.17, 0.79, -0.33}, {0.20, 0.82, 0.20});  // roof rails
    Pair(m, {0.17, 0.40, -0.36}, {0.20, 0.82, -0.33}); // front posts
    return m;
}

Mesh Windscreen() {
    Mesh m;
    m.Box({-0.17, 0.42, -0.345}, {0.17, 0.70, -0.335});
    return m;
}

Mesh Mudguards() {
    Mesh m;
    for (const double z : {-0.597, 0.547})
        Pair(m, {0.23, 0.36, z - 0.2}, {0.36, 0.38, z + 0.2});
    return m;
}

Mesh Headlights() {
    Mesh m;
    Pair(m, {0.10, 0.27, -0.86}, {0.17, 0.33, -0.84});
    return m;
}

Mesh Indicators() {
    Mesh m;
    Pair(m, {0.18, 0.27, -0.85}, {0.21, 0.31, -0.83}); // front
    Pair(m, {0.17, 0.30, 0.78}, {0.22, 0.34, 0.80});   // rear
    return m;
}

Mesh Radiator() {
    Mesh m;
    m.Box({-0.09, 0.16, -0.86}, {0.09, 0.27, -0.84});
    return m;
}

Mesh BoundingBox() {
    Mesh m;
    m.Box({-0.37, 0, -0.86}, {0.37, 0.85, 0.80});
    return m;
}

} // namespace

void MakeBanditCarModels(const DataFolder& folder, Settings& settings) {
    const auto save = [&](const std::string& key, const Mesh& mesh) {
        SaveModel(folder, settings, "FACTORY_CAR2_" + key, mesh);
    };
    for (int level = 1; level <= 3; ++level) {
        const std::string lod = "_LOD" + std::to_string(level);
        const int segments = level == 1 ? 14 : level == 2 ? 10 : 8;
        save("SKELET" + lod, Frame());
        save("KOLOL_PNEU" + lod, Tyre(1, segments));
        save("KOLOR_PNEU" + lod, Tyre(-1, segments));
        save("KOLOL_DISK" + lod, Rim(1, segments));
        save("KOLOR_DISK" + lod, Rim(-1, segments));
        save("RAMY" + lod, RollCage());
        save("SKLA" + lod, Windscreen());
        save("BLATNIKY" + lod, Mudguards());
        save("SVETLA" + lod, Headlights());
        save("BLINKRY" + lod, Indicators());
        save("CHLADIC" + lod, Radiator());
    }
    save("BBOX", BoundingBox());
}
