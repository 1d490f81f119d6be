/*
 * Builds the scenery houses around the towns. CreateTownHouses walks kTownHouses and dispatches
 * each entry by its type through a table of member pointers to AddHouse1 to AddHouse6, each of
 * which runs AddHouse for that type. AddHouse reads the type's three thresholds and builds the
 * three HouseModel levels named <name>_LOD1 to <name>_LOD3. It wraps them in an LODMesh with no
 * fourth model and places the current model on the terrain.
 */
#include "scene3d/app3d.h"

#include "scene3d/house_models.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/town_house_table.h"

#include <string>

template <int Type>
void App3D::AddHouse(std::string_view name, double x, double z, double heading) {
    // Types run from 1, so type 1 uses row 0 of houseThresholds_ and type 6 uses row 5.
    std::array<ConfigNumber, 3>& thresholds = houseThresholds_[Type - 1];
    // The thresholds first, in order, then the models' own keys.
    const double t1 = thresholds[0].Get();
    const double t2 = thresholds[1].Get();
    const double t3 = thresholds[2].Get();
    const std::string base(name);
    ModelNode* lod1 = new HouseModel<Type, 1>(modelResources_, base + "_LOD1");
    ModelNode* lod2 = new HouseModel<Type, 2>(modelResources_, base + "_LOD2");
    ModelNode* lod3 = new HouseModel<Type, 3>(modelResources_, base + "_LOD3");
    // The object list owns it from here.
    auto* house = new LODMesh(name, -1, lod1, t1, lod2, t2, lod3, t3, nullptr);
    // Only the model the LODMesh currently shows is placed, at map point (x, z) with the heading;
    // the false argument is passed as it stands.
    house->GetCurrentModel()->PlaceOnTerrain(x, z, heading, false);
}

void App3D::AddHouse1(std::string_view name, double x, double z, double heading) {
    AddHouse<1>(name, x, z, heading);
}

void App3D::AddHouse2(std::string_view name, double x, double z, double heading) {
    AddHouse<2>(name, x, z, heading);
}

void App3D::AddHouse3(std::string_view name, double x, double z, double heading) {
    AddHouse<3>(name, x, z, heading);
}

void App3D::AddHouse4(std::string_view name, double x, double z, double heading) {
    AddHouse<4>(name, x, z, heading);
}

void App3D::AddHouse5(std::string_view name, double x, double z, double heading) {
    AddHouse<5>(name, x, z, heading);
}

void App3D::AddHouse6(std::string_view name, double x, double z, double heading) {
    AddHouse<6>(name, x, z, heading);
}

void App3D::CreateTownHouses() {
    using AddHouseCall = void (App3D::*)(std::string_view, double, double, double);
    static constexpr AddHouseCall kAddHouse[] = {&App3D::AddHouse1, &App3D::AddHouse2,
                                                 &App3D::AddHouse3, &App3D::AddHouse4,
                                                 &App3D::AddHouse5, &App3D::AddHouse6};
    // Each entry's type picks index type − 1 of kAddHouse; for example, type 4 calls AddHouse4 and
    // so builds HouseModel<4, 1> to HouseModel<4, 3>.
    for (const TownHouse& house : kTownHouses)
        (this->*kAddHouse[house.type - 1])(house.name, house.x, house.z, house.heading);
}
