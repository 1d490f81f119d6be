/*
 * Builds a fleet of car-1 trucks on the loaded map and runs their level-of-detail step. MakeTrucks
 * reads the three CAR1 thresholds and caches one cabin texture per level. It then draws places
 * from a seeded generator, skipping places that are too low, and wraps four models per truck in an
 * LODMesh.
 */
#include "bench/support/truck_fleet.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "scene3d/car1_models.h"
#include "scene3d/lod_mesh.h"
#include "shell/app_base.h"

#include <cstdlib>
#include <random>
#include <string>

namespace {

// The cabin texture of the level, cached under the name the models are given.
std::string CabinTexture(AppBase& app, int level) {
    const std::string n = std::to_string(level);
    // Car 1's materials drop the digit after CAR from their keys' names.
    const std::string name = "TEXTURE_CAR_KABINA_TEXTURE01_LOD" + n;
    app.LoadTexture(name, g_config->Get("TEXTURE_CAR1_KABINA_TEXTURE01_LOD" + n));
    return name;
}

} // namespace

std::vector<LODMesh*> MakeTrucks(AppBase& app, ModelResources& resources, int count,
                                 unsigned seed) {
    double thresholds[3];
    for (int i = 0; i < 3; ++i)
        thresholds[i] = std::atof(g_config->Get("CAR1_LOD_THRESHOLD" + std::to_string(i + 1)));
    std::string textures[4];
    for (int level = 1; level <= 4; ++level)
        textures[level - 1] = CabinTexture(app, level);
    const engine::Vec3 size = app.GetTerrainSize();
    std::mt19937 random(seed);
    // The heading spans 0 to 6.28, nearly a full turn in radians.
    std::uniform_real_distribution<double> x(0, size.x), z(0, size.z), heading(0, 6.28);
    std::vector<LODMesh*> trucks;
    // Rejected draws still use up numbers, so the places depend on both the seed and the map.
    while (static_cast<int>(trucks.size()) < count) {
        const double px = x(random), pz = z(random);
        // Land lies above the raw height 128; a little more keeps the trucks off the beach.
        if (app.TerrainHeightClamped(px, pz) <= 130 * size.y)
            continue;
        // Names come from the accepted count, so rejected draws leave no gaps: truck0, truck1 and
        // so on.
        const std::string name = "truck" + std::to_string(trucks.size());
        auto* truck =
            new LODMesh(name, -1, new Car1ModelLOD1(resources, name + "_LOD1", textures[0]),
                        thresholds[0], new Car1ModelLOD2(resources, name + "_LOD2", textures[1]),
                        thresholds[1], new Car1ModelLOD3(resources, name + "_LOD3", textures[2]),
                        thresholds[2], new Car1BBoxModel(name + "_LOD4", textures[3]));
        // Only the model shown at first, level 1, is placed here.
        truck->GetCurrentModel()->PlaceOnTerrain(px, pz, heading(random), true);
        trucks.push_back(truck);
    }
    return trucks;
}

void LevelOfDetailStep(AppBase& app, const engine::Vec3& camera) {
    for (WindowedObject* o = app.GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
        o->UpdateLOD(camera);
}
