/*
 * Checks how a vehicle's models at each level of detail keep cargo, steering and wheel spin, with
 * vehicles built through the model fixture. Cargo shows as crates named bedna1, bedna2 and so on,
 * attached as children after each model's fixed parts. The helpers read crate names by skipping
 * those parts and cutting off the model-name prefix. Steering and spin are checked as part
 * rotations on the levels that show them. The later tests cover what the far levels and the second
 * car type keep, and what SwitchTo carries from one level to another.
 */
#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"
#include "tests/scene3d/model_fixture.h"

#include <vector>

namespace {

using engine::Mat3;
using engine::RotationX;
using engine::RotationY;
using engine::Vec3;

class VehicleStateTest : public ModelFixture {
protected:
    // Each of the three coordinates is compared within 1e-6, for positions that come from float
    // arithmetic and can miss a literal by rounding.
    static void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " coordinate " << i;
    }
    // The names of the model's crates, in attachment order after its fixed parts.
    static std::vector<std::string> CrateNames(ModelNode* model, std::size_t fixedParts) {
        std::vector<std::string> names;
        const std::vector<ModelNode*> parts = Children(model);
        // Child names are the model's name, one separator character, then the crate's name, as in
        // car_LOD1>bedna8, so cutting the name's size plus one leaves bedna8.
        for (std::size_t i = fixedParts; i < parts.size(); ++i)
            names.push_back(parts[i]->GetName().substr(model->GetName().size() + 1));
        return names;
    }
    // Gives the crate names bedna<first> to bedna<last> inclusive, and an empty list when last is
    // below first, as Bedna(1, 0) does for no crates.
    static std::vector<std::string> Bedna(int first, int last) {
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i)
            names.push_back("bedna" + std::to_string(i));
        return names;
    }
};

TEST_F(VehicleStateTest, CargoShowsValueTimes18Over255Crates) {
    struct Case {
        int cargo;
        int crates;
    };
    // One more crate from 15, 29, 43, ... 241, 255 on.
    const Case cases[] = {{0, 0},    {14, 0},   {15, 1}, {28, 1}, {29, 2},
                          {254, 17}, {255, 18}, {85, 6}, {84, 5}, {0, 0}};
    // The crate count is cargo * 18 / 255 rounded down: 14 gives 252 / 255 = 0, 15 gives 270 / 255
    // = 1, 84 gives 1512 / 255 = 5 and 85 gives exactly 6. The list also steps down, 85 to 84 and
    // then back to 0, so removing crates is checked as well as adding them.
    TestVehicle* car = MakeVehicle(1, "car");
    // Level 0 has 18 fixed parts and level 1 has 17, and each level's crates use that level's
    // texture name, ending in LOD1 or LOD2.
    for (int level : {0, 1}) {
        VehicleModel* model = car->Model(level);
        const std::size_t fixedParts = level == 0 ? 18 : 17;
        const std::string texture = "TEXTURE_CAR1_BEDNA_LOD" + std::to_string(level + 1);
        for (const Case& c : cases) {
            // Every case here already fits in a byte, so the cast changes no value.
            model->SetCargo(static_cast<std::uint8_t>(c.cargo));
            EXPECT_EQ(model->GetCargo(), c.cargo);
            EXPECT_EQ(model->GetCrateCount(), c.crates) << "cargo " << c.cargo;
            EXPECT_EQ(CrateNames(model, fixedParts), Bedna(1, c.crates)) << "cargo " << c.cargo;
            // The material, factory and grey checks run only when at least one crate exists.
            if (ModelNode* crate = model->FindChild(model->ChildName("bedna1"))) {
                EXPECT_EQ(MaterialOf(crate), texture);
                EXPECT_EQ(FactoryOf(crate), "FACTORY_CAR1_BEDNA");
                EXPECT_EQ(Grey(crate), 0.75f);
            }
        }
    }
}

TEST_F(VehicleStateTest, CratesFillTheBedRowByRowAndGoFromTheBack) {
    TestVehicle* car = MakeVehicle(1, "car");
    VehicleModel* model = car->Model(0);
    // Full cargo gives 18 crates after the 18 fixed parts, 36 children in all.
    model->SetCargo(255);
    const std::vector<ModelNode*> full = Children(model);
    ASSERT_EQ(full.size(), 36u);
    // Crates fill rows of three across x = -0.3, 0 and 0.3, and each new row sits 0.3 further back
    // in z, starting from 0.2.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(full[18 + i]->GetPosition(),
                  Vec3((i % 3) * 0.3f - 0.3f, 0.5f, (i / 3) * 0.3f + 0.2f))
            << "bedna" << i + 1;
    // The last crate, i = 17, works out to x = 2 * 0.3 - 0.3 = 0.3 and z = 5 * 0.3 + 0.2 = 1.7.
    // Here it is compared with those literals within tolerance.
    ExpectNear(full[35]->GetPosition(), Vec3(0.3f, 0.5f, 1.7f), "bedna18");

    // Cargo 100 gives 1800 / 255 = 7 crates, so bedna8 to bedna18 are removed.
    model->SetCargo(100);
    EXPECT_EQ(CrateNames(model, 18), Bedna(1, 7));
    // The crates that stay are the same nodes; the others are gone from the scene.
    const std::vector<ModelNode*> kept = Children(model);
    // std::equal compares kept with the first entries of full, so every remaining child must be
    // the same pointer in the same order.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), full.begin()));
    EXPECT_EQ(app_->FindMesh("car_LOD1>bedna8", false), nullptr);
    EXPECT_EQ(app_->FindMesh("car_LOD1>bedna18", false), nullptr);
    // The 18 fixed parts plus 7 crates make 25.
    EXPECT_EQ(model->GetMeshWrapper()->GetChildren().size(), 25u);

    // Cargo 14 rounds down to no crates at all.
    model->SetCargo(14);
    EXPECT_EQ(CrateNames(model, 18), Bedna(1, 0));
    EXPECT_EQ(app_->FindMesh("car_LOD1>bedna1", false), nullptr);

    // A crate built again after all crates were removed takes the first slot's position.
    model->SetCargo(15);
    ASSERT_EQ(CrateNames(model, 18), Bedna(1, 1));
    ModelNode* again = app_->FindMesh("car_LOD1>bedna1", false);
    ASSERT_NE(again, nullptr);
    ExpectNear(again->GetPosition(), Vec3(-0.3f, 0.5f, 0.2f), "bedna1 again");
}

// The parts turned by steering and wheel spin, counted from 1, on each level that shows them.
struct Moving {
    int car;
    int level;
    int parts;
    int spunFirst, spunLast; // the wheel parts behind the front axle
    bool steeringWheel;
};

TEST_F(VehicleStateTest, SteeringAndSpinTurnOnlyTheWheelsAndTheSteeringWheel) {
    const Moving cases[] = {
        {1, 1, 18, 6, 13, true}, {1, 2, 17, 5, 12, false}, {2, 1, 14, 5, 8, false},
        {2, 2, 14, 5, 8, false}, {2, 3, 14, 5, 8, false},
    };
    // This fixed tilt stays on the steering wheel and is applied on top of its steering turn.
    const Mat3 tilt = RotationX(0.3512824283242225f);
    int n = 0;
    for (const Moving& c : cases) {
        // Each case builds a fresh vehicle under its own name, v0 to v4.
        TestVehicle* vehicle = MakeVehicle(c.car, "v" + std::to_string(n++));
        // Levels in Moving count from 1, while Model counts from 0.
        VehicleModel* model = vehicle->Model(c.level - 1);
        const std::vector<ModelNode*> parts = Children(model);
        ASSERT_EQ(static_cast<int>(parts.size()), c.parts);
        // The positions before any turn, used below to check that turning moves no part.
        std::vector<Vec3> before;
        for (ModelNode* part : parts)
            before.push_back(part->GetPosition());
        // Spin first, then steer, then spin again: each keeps the other's value.
        model->SetWheelSpin(1.0);
        model->SetSteering(0.5);
        // The first pass checks that spin 1.0 survived the later SetSteering. The second pass sets
        // spin 2.0 and checks that steering 0.5 survived it.
        for (const double spin : {1.0, 2.0}) {
            if (spin == 2.0)
                model->SetWheelSpin(2.0);
            EXPECT_EQ(model->GetSteering(), 0.5);
            EXPECT_EQ(model->GetWheelSpin(), spin);
            const Mat3 spun = RotationX(static_cast<float>(spin));
            // Front wheels spin about x first and are then steered about y, so the steering
            // rotation multiplies from the left.
            const Mat3 steered = RotationY(0.5f) * spun;
            for (int i = 1; i <= c.parts; ++i) {
                const std::string what = "car " + std::to_string(c.car) + " level " +
                                         std::to_string(c.level) + " part " + std::to_string(i);
                ModelNode* part = parts[static_cast<std::size_t>(i - 1)];
                // Parts 1 to 4 are the front wheels in every case. On car 1 level 1, part 5 is the
                // steering wheel, so that case's rear wheels start at 6.
                if (i <= 4)
                    ExpectRotation(part, steered, what + " (front wheel)");
                else if (c.steeringWheel && i == 5)
                    ExpectRotation(part, tilt * RotationY(0.5f), what + " (steering wheel)");
                else if (i >= c.spunFirst && i <= c.spunLast)
                    ExpectRotation(part, spun, what + " (rear wheel)");
                else
                    ExpectRotation(part, Mat3(1.0f), what + " (untouched)");
                EXPECT_EQ(part->GetPosition(), before[static_cast<std::size_t>(i - 1)]) << what;
            }
        }
    }
}

TEST_F(VehicleStateTest, FarLevelsAndBoxesKeepNoSteeringOrSpinAndOnlyCarOneKeepsCargo) {
    TestVehicle* car = MakeVehicle(1, "car");
    TestVehicle* bandit = MakeVehicle(2, "bandit");
    struct Case {
        VehicleModel* model;
        int keptCargo;
    };
    // Car 1 levels 3 and 4 keep the cargo value but show no crates. The bandit car keeps no cargo
    // on any level.
    const Case cases[] = {{car->Model(2), 200},  {car->Model(3), 200},  {bandit->Model(0), 0},
                          {bandit->Model(1), 0}, {bandit->Model(2), 0}, {bandit->Model(3), 0}};
    for (const Case& c : cases) {
        const std::size_t parts = Children(c.model).size();
        c.model->SetCargo(200);
        c.model->SetSteering(0.4);
        c.model->SetWheelSpin(1.1);
        EXPECT_EQ(c.model->GetCargo(), c.keptCargo) << c.model->GetName();
        EXPECT_EQ(c.model->GetCrateCount(), 0) << c.model->GetName();
        EXPECT_EQ(Children(c.model).size(), parts) << c.model->GetName();
        // Only the far car levels are checked for reset steering and spin and unturned parts,
        // since the bandit car's first three levels do turn in the steering test.
        if (c.model == car->Model(2) || c.model == car->Model(3)) {
            EXPECT_EQ(c.model->GetSteering(), 0.0);
            EXPECT_EQ(c.model->GetWheelSpin(), 0.0);
            for (ModelNode* part : Children(c.model))
                ExpectRotation(part, Mat3(1.0f), "part of a far level");
        }
    }
}

TEST_F(VehicleStateTest, ASwitchCarriesPlacementAndStateThroughLevelThreeKeepingOnlyCargo) {
    TestVehicle* car = MakeVehicle(1, "car");
    VehicleModel* first = car->Model(0);
    first->PlaceOnTerrain(200, 400, 1.0, true);
    first->SetSteering(0.3);
    first->SetWheelSpin(1.2);
    first->SetCargo(200);
    // 200 * 18 / 255 = 3600 / 255 = 14 crates.
    ASSERT_EQ(first->GetCrateCount(), 14);
    const engine::Transform placed = first->GetTransform();

    // Going through level 3, which keeps cargo but no steering or spin, makes level 2 start from
    // zero steering and spin even though level 1 had both.
    car->SwitchTo(2);
    VehicleModel* third = car->Model(2);
    EXPECT_EQ(third->GetCargo(), 200);
    EXPECT_EQ(third->GetSteering(), 0.0);
    EXPECT_EQ(third->GetWheelSpin(), 0.0);
    EXPECT_EQ(third->GetHeading(), first->GetHeading());
    EXPECT_EQ(third->GetPosition(), placed.GetOrigin());

    car->SwitchTo(1);
    VehicleModel* second = car->Model(1);
    EXPECT_EQ(second->GetSteering(), 0.0);
    EXPECT_EQ(second->GetWheelSpin(), 0.0);
    EXPECT_EQ(second->GetCargo(), 200);
    // Level 3 showed no crates but held the cargo, so level 2 builds all 14 again.
    EXPECT_EQ(second->GetCrateCount(), 14);
    EXPECT_EQ(second->GetPosition(), placed.GetOrigin());
    ExpectRotation(second, placed.GetRotation(), "level 2 root");
    EXPECT_EQ(second->GetHeading(), 1.0);
    // Straight, unturned wheels; crates shown with the newly shown model.
    for (ModelNode* part : Children(second)) {
        ExpectRotation(part, Mat3(1.0f), "level 2 part");
        EXPECT_FALSE(part->IsHidden()) << part->GetName();
    }
    // The model switched away from is hidden with its crates.
    for (ModelNode* part : Children(first))
        EXPECT_TRUE(part->IsHidden()) << part->GetName();
}

TEST_F(VehicleStateTest, BanditCarsNeverCarryCrates) {
    TestVehicle* car = MakeVehicle(1, "car");
    TestVehicle* bandit = MakeVehicle(2, "bandit");
    car->Model(0)->SetCargo(255);
    for (int level = 0; level < 4; ++level) {
        VehicleModel* model = bandit->Model(level);
        model->SetCargo(255);
        // A switch from a loaded car model passes its cargo on; the bandit car drops it.
        model->CopyPlacement(car->Model(0));
        EXPECT_EQ(model->GetCargo(), 0) << level;
        EXPECT_EQ(model->GetCrateCount(), 0) << level;
        EXPECT_EQ(model->FindChild(model->ChildName("bedna1")), nullptr) << level;
    }
    // Switching through the bandit car's levels 2 to 4 also leaves its cargo at 0.
    for (int level = 1; level < 4; ++level) {
        bandit->SwitchTo(level);
        EXPECT_EQ(bandit->Model(level)->GetCargo(), 0);
    }
    // No bandit model ever built a crate, so car 2's crate resource was never loaded.
    EXPECT_FALSE(resources_->IsLoaded("Car2ModelLOD1 crate"));
}

} // namespace
