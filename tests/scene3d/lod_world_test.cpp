#include "engine/clock.h"
#include "engine/environment.h"
#include "scene3d/city_base_model.h"
#include "scene3d/house_models.h"
#include "scene3d/vehicle_model.h"
#include "tests/scene3d/lod_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

namespace {

class LODWorldTest : public LODFixture {
protected:
    double Threshold(const std::string& prefix, int n) const {
        return std::atof(g_config->Get((prefix + std::to_string(n)).c_str()));
    }
    // A house of type 1 or 2 with its three levels and the configuration's thresholds.
    LODMesh* MakeHouse(int type, const std::string& name) {
        const auto lod = [&](int level) { return name + "_LOD" + std::to_string(level); };
        std::vector<ModelNode*> levels;
        if (type == 1)
            levels = {new House1ModelLOD1(*resources_, lod(1)),
                      new House1ModelLOD2(*resources_, lod(2)),
                      new House1ModelLOD3(*resources_, lod(3))};
        else
            levels = {new House2ModelLOD1(*resources_, lod(1)),
                      new House2ModelLOD2(*resources_, lod(2)),
                      new House2ModelLOD3(*resources_, lod(3))};
        models[name] = levels;
        const std::string key = "HOUSE" + std::to_string(type) + "_LOD_THRESHOLD";
        return new LODMesh(name, -1, levels[0], Threshold(key, 1), levels[1], Threshold(key, 2),
                           levels[2], Threshold(key, 3), nullptr);
    }
    // A point of the island's land.
    std::pair<double, double> Land(std::mt19937& random) const {
        std::uniform_real_distribution<double> x(0, 400), z(0, 800);
        for (;;) {
            const double px = x(random), pz = z(random);
            if (app_->TerrainHeightClamped(px, pz) > 130 * 0.15)
                return {px, pz};
        }
    }
    // One frame of the run loop: the clock's time, then the frame (camera, levels, drawing).
    void Frame() {
        g_environment->Query<engine::VirtualClock>()->Advance();
        app_->Idle();
    }
    static SlottedModel* Base(LODMesh* town) {
        return static_cast<SlottedModel*>(town->GetCurrentModel());
    }
    static VehicleModel* Shown(LODMesh* vehicle) {
        return static_cast<VehicleModel*>(vehicle->GetCurrentModel());
    }
};

// Cars, bandit cars, towns and houses on the generated map through a whole scripted flyby: every
// object shows exactly its current level, vehicles go into towns and out again, and in the end
// the application releases everything.
TEST_F(LODWorldTest, AFlybyOverCarsTownsAndHouses) {
    std::mt19937 random(11);
    std::vector<LODMesh*> vehicles, towns, all;
    for (int i = 0; i < 3; ++i) {
        LODMesh* town = MakeTown("town" + std::to_string(i), 100 + i);
        const auto [x, z] = Land(random);
        town->GetCurrentModel()->PlaceOnTerrain(x, z, 0.3 * i, true);
        towns.push_back(town);
    }
    for (int i = 0; i < 40; ++i) {
        const int car = i % 2 + 1;
        const std::string key = car == 1 ? "CAR1_LOD_THRESHOLD" : "CAR2_LOD_THRESHOLD";
        LODMesh* vehicle = MakeCar("car" + std::to_string(i), i,
                                   {Threshold(key, 1), Threshold(key, 2), Threshold(key, 3)}, car);
        const auto [x, z] = Land(random);
        Shown(vehicle)->PlaceOnTerrain(x, z, 0.1 * i, true);
        Shown(vehicle)->SetCargo(static_cast<std::uint8_t>(i * 6));
        vehicles.push_back(vehicle);
    }
    for (int i = 0; i < 10; ++i) {
        LODMesh* house = MakeHouse(i % 2 + 1, "house" + std::to_string(i));
        const auto [x, z] = Land(random);
        house->GetCurrentModel()->PlaceOnTerrain(x, z, 0.0, false);
    }
    for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
        all.push_back(static_cast<LODMesh*>(o));

    app_->SetCameraMode(2);
    std::map<std::string, std::set<int>> levelsSeen;
    for (int frame = 0; frame < 64; ++frame) {
        // 30 path units a frame: the whole path in 64 frames.
        for (int step = 0; step < 29; ++step)
            app_->Flyby2();
        Frame();
        for (LODMesh* object : all) {
            EXPECT_TRUE(ShowsOnly(object, object->GetLevel())) << object->GetName();
            levelsSeen[object->GetName().substr(0, 3)].insert(object->GetLevel());
        }
        // Every few frames a vehicle goes into a town, and another one out onto the land.
        LODMesh* in = vehicles[(frame * 7) % vehicles.size()];
        Shown(in)->EnterTown(Base(towns[frame % towns.size()]));
        LODMesh* out = vehicles[(frame * 11 + 3) % vehicles.size()];
        Shown(out)->LeaveTown();
        const auto [x, z] = Land(random);
        Shown(out)->PlaceOnTerrain(x, z, 0.0, true);
        for (LODMesh* town : towns)
            for (int slot = 0; slot < Base(town)->GetSlotCount(); ++slot) {
                const ModelObject* key = Base(town)->GetSlot(slot);
                EXPECT_TRUE(key == nullptr || std::count(vehicles.begin(), vehicles.end(), key));
            }
    }
    // The flyby keeps its height: no car comes near enough for its first level, until the camera
    // follows one.
    EXPECT_EQ(levelsSeen["car"], (std::set<int>{1, 2, 3}));
    vehicles[0]->SetViewpoint(
        0, std::make_unique<CameraViewpoint>(engine::Vec3(0, 4, -9), engine::Vec3(0, 0.5f, 0)));
    app_->SetCameraMode(0);
    app_->GetFollowCamera()->SetTarget(vehicles[0], vehicles[0]->FirstViewpoint());
    Frame();
    EXPECT_TRUE(ShowsOnly(vehicles[0], 0));
    EXPECT_EQ(levelsSeen["tow"], std::set<int>{0});
    EXPECT_EQ(levelsSeen["hou"], (std::set<int>{0, 1, 2}));

    app_->ReleaseObjects();
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    EXPECT_EQ(app_->GetModelNodes().Count(), 0);
    EXPECT_EQ(app_->released.size(), all.size());
}

} // namespace
