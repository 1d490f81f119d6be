/*
 * Tests how a town base model keeps five slots recording which vehicles are in it, and how vehicle
 * models enter a town, leave it and are placed on the terrain. MakeTown wraps a CityBaseModel in a
 * TestVehicle, adds it to the application's objects and places it on the terrain. Position plays a
 * position message: the model leaves its town, then is placed. Slots turns a town's slot keys into
 * vehicle indices. The tests check slot order, overflow past five, moving between towns, and that
 * removing a town or a vehicle from the objects clears the links both ways.
 */
#include "scene3d/car1_models.h"
#include "scene3d/city_base_model.h"
#include "tests/scene3d/model_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Seven vehicles: five fill the slots, a sixth overflows and a seventh can take a slot that was
// freed.
constexpr int kVehicles = 7;

class TownModelsTest : public ModelFixture {
protected:
    // A town object with its base, placed on the terrain turned and tilted.
    TestVehicle* MakeTown(const std::string& name, double x, double z, double heading,
                          const std::string& texture = "TOWN_LOD1") {
        // The base takes the town name plus "_LOD1"; it is the TestVehicle's only model, which is
        // what Base relies on.
        auto* base = new CityBaseModel(*resources_, name + "_LOD1", texture);
        auto* town = new TestVehicle(name, {base});
        // Added to the application's objects so that Remove and Clear in the tests release it.
        app_->GetObjects().Add(town);
        base->PlaceOnTerrain(x, z, heading, true);
        return town;
    }
    static CityBaseModel* Base(TestVehicle* town) {
        // The cast holds only for objects made by MakeTown, whose one model is a CityBaseModel.
        return static_cast<CityBaseModel*>(town->GetCurrentModel());
    }
    static VehicleModel* Shown(TestVehicle* vehicle) {
        // Reaches the current model only; hidden levels are read through Model(level).
        return static_cast<VehicleModel*>(vehicle->GetCurrentModel());
    }
    // A position message for a vehicle: it leaves its town and stands on the terrain.
    static void Position(TestVehicle* vehicle, double x, double z) {
        // Leaving comes first, so only the slot of the town this model names is freed before it
        // stands on the terrain; heading 0.5 is what the table test checks.
        Shown(vehicle)->LeaveTown();
        Shown(vehicle)->PlaceOnTerrain(x, z, 0.5, true);
    }
    static void ExpectAt(const ModelNode* vehicle, const ModelNode* town, const std::string& what) {
        // A vehicle in a town takes both the town's position and its rotation.
        EXPECT_EQ(vehicle->GetPosition(), town->GetPosition()) << what;
        ExpectRotation(vehicle, town->GetTransform().GetRotation(), what);
    }
    // The slots as vehicle numbers (-1 free, -2 a key of no listed vehicle).
    static std::array<int, 5> Slots(const SlottedModel* town,
                                    const std::vector<TestVehicle*>& vehicles) {
        // Example: slots {vehicle 0, empty, unknown key, empty, empty} give {0, -1, -2, -1, -1}.
        std::array<int, 5> numbers{};
        for (int slot = 0; slot < 5; ++slot) {
            const ModelObject* key = town->GetSlot(slot);
            numbers[slot] = key == nullptr ? -1 : -2;
            for (std::size_t v = 0; v < vehicles.size(); ++v)
                if (key == vehicles[v])
                    numbers[slot] = static_cast<int>(v);
        }
        return numbers;
    }
};

TEST_F(TownModelsTest, TheTownBaseIsOneMeshWithFiveFreeSlotsWhateverItsTexture) {
    // The texture passed here is ignored: both bases below end up with the same material and
    // factory.
    TestVehicle* a = MakeTown("a", 150, 300, 0.7, "TEXTURE_CAR_KABINA_TEXTURE01_LOD1");
    TestVehicle* b = MakeTown("b", 250, 500, 2.0, "SOMETHING_ELSE_LOD1");
    for (TestVehicle* town : {a, b}) {
        CityBaseModel* base = Base(town);
        EXPECT_EQ(base->GetKind(), SlottedModel::kKind);
        EXPECT_EQ(MaterialOf(base), "TEXTURE_CITY_BAZE");
        EXPECT_EQ(FactoryOf(base), "FACTORY_CITY_BAZE_LOD1");
        EXPECT_EQ(base->FirstChild(), nullptr);
        // No colour of its own: the engine's.
        EXPECT_EQ(Grey(base), 1.0f);
        EXPECT_EQ(base->GetSlotCount(), 5);
        // Indices -1 and 5 lie outside the five slots and still return no key.
        for (int slot = -1; slot <= 5; ++slot)
            EXPECT_EQ(base->GetSlot(slot), nullptr);
    }
    // Both towns share one factory entry even though they were given different textures.
    EXPECT_EQ(Base(a)->GetFactoryEntry(), Base(b)->GetFactoryEntry());
}

TEST_F(TownModelsTest, VehiclesEnterAndLeaveTowns) {
    enum Op { Enter, Placed };
    struct Step {
        Op op;
        int vehicle;
        // Placed steps ignore this field and use 0.
        char town; // 'A' or 'B' for Enter
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::array<int, 5> slotsA, slotsB;
        // Per vehicle: the town its model names ('-' none), and where it stands: at a town, on
        // the terrain at its position message ('T'), or where it was made ('-').
        const char* towns;
        const char* stands;
    };
    // All five slots free.
    const std::array<int, 5> none = {-1, -1, -1, -1, -1};
    const Case cases[] = {
        {"the first, second and fifth vehicle stand exactly at the town",
         {{Enter, 0, 'A'}, {Enter, 1, 'A'}, {Enter, 2, 'A'}, {Enter, 3, 'A'}, {Enter, 4, 'A'}},
         {0, 1, 2, 3, 4},
         none,
         "AAAAA--",
         "AAAAA--"},
        {"entering one town twice holds one slot",
         {{Enter, 0, 'A'}, {Enter, 1, 'A'}, {Enter, 0, 'A'}},
         {0, 1, -1, -1, -1},
         none,
         "AA-----",
         "AA-----"},
        {"a sixth is placed but not recorded; a freed slot goes to the next one in",
         {{Enter, 0, 'A'},
          {Enter, 1, 'A'},
          {Enter, 2, 'A'},
          {Enter, 3, 'A'},
          {Enter, 4, 'A'},
          {Enter, 5, 'A'},
          {Placed, 2, 0},
          {Enter, 6, 'A'}},
         {0, 1, 6, 3, 4},
         none,
         "AA-AAAA",
         "AATAAAA"},
        {"from A to B with no position between: recorded in both, naming B",
         {{Enter, 0, 'A'}, {Enter, 0, 'B'}},
         {0, -1, -1, -1, -1},
         {0, -1, -1, -1, -1},
         "B------",
         "B------"},
        {"then its position message frees its slot in B only",
         {{Enter, 0, 'A'}, {Enter, 0, 'B'}, {Placed, 0, 0}},
         {0, -1, -1, -1, -1},
         none,
         "-------",
         "T------"},
        {"a position message frees the slot and puts the vehicle on the terrain",
         {{Enter, 0, 'A'}, {Enter, 1, 'A'}, {Placed, 0, 0}, {Placed, 6, 0}},
         {-1, 1, -1, -1, -1},
         none,
         "-A-----",
         "TA----T"},
    };
    // Each case builds its own two towns and seven vehicles, so one case's slots never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestVehicle* a = MakeTown("a", 150, 300, 0.7);
        TestVehicle* b = MakeTown("b", 250, 500, 2.0);
        std::vector<TestVehicle*> vehicles;
        for (int v = 0; v < kVehicles; ++v) {
            const std::string name = "v" + std::to_string(v);
            vehicles.push_back(
                new TestVehicle(name, {new Car1BBoxModel(name + "_LOD4", CarTexture(1, 1, 4))}));
            app_->GetObjects().Add(vehicles.back());
        }
        // Vehicle 2 is placed at x = 120, z = 200.
        const auto x = [](int v) { return 100.0 + 10 * v; };
        for (const Step& step : c.steps) {
            // Third case traced: vehicles 0 to 5 enter A, but only 0 to 4 get slots; vehicle 2's
            // position message frees slot 2, which vehicle 6 then takes, giving {0, 1, 6, 3, 4}.
            if (step.op == Enter)
                Shown(vehicles[step.vehicle])->EnterTown(Base(step.town == 'A' ? a : b));
            else
                Position(vehicles[step.vehicle], x(step.vehicle), 200);
        }
        EXPECT_EQ(Slots(Base(a), vehicles), c.slotsA);
        EXPECT_EQ(Slots(Base(b), vehicles), c.slotsB);
        for (int v = 0; v < kVehicles; ++v) {
            const std::string what = "vehicle " + std::to_string(v);
            VehicleModel* model = Shown(vehicles[v]);
            // '-' means the model names no town.
            const SlottedModel* town = c.towns[v] == 'A'   ? Base(a)
                                       : c.towns[v] == 'B' ? Base(b)
                                                           : nullptr;
            EXPECT_EQ(model->GetTown(), town) << what;
            if (c.stands[v] == 'A' || c.stands[v] == 'B') {
                ExpectAt(model, Base(c.stands[v] == 'A' ? a : b), what);
            } else if (c.stands[v] == 'T') {
                // The model stores float positions, so the double x(v) is narrowed before it is
                // compared.
                EXPECT_EQ(model->GetPosition().x, static_cast<float>(x(v))) << what;
                EXPECT_EQ(model->GetPosition().z, 200.0f) << what;
                EXPECT_EQ(model->GetHeading(), 0.5) << what;
            } else {
                // '-' in stands: never placed, still at the default origin.
                EXPECT_EQ(model->GetPosition(), Vec3(0.0f)) << what;
            }
        }
        // The towns go first, with vehicles still naming them.
        app_->GetObjects().Clear();
    }
}

// A vehicle's hidden level can keep naming a town, and removing the town must clear that link too.
TEST_F(TownModelsTest, AReleasedTownIsReachedByNoVehicleModel) {
    TestVehicle* town = MakeTown("town", 150, 300, 0.7);
    TestVehicle* car = MakeVehicle(1, "car");
    TestVehicle* bandit = MakeVehicle(2, "bandit");
    // The car's first level enters, then the car switches away: its hidden first level still
    // names the town. The bandit car stands there at its first level.
    car->Model(0)->EnterTown(Base(town));
    // The newly shown level 3 stands at the town but names none; only level 1, now hidden, keeps
    // the town.
    car->SwitchTo(2);
    ExpectAt(car->Model(2), Base(town), "the car's level 3");
    EXPECT_EQ(car->Model(2)->GetTown(), nullptr);
    bandit->Model(0)->EnterTown(Base(town));
    ASSERT_EQ(car->Model(0)->GetTown(), Base(town));

    // Every level of both vehicles stops naming the removed town.
    app_->GetObjects().Remove(town);
    for (TestVehicle* vehicle : {car, bandit})
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(vehicle->Model(level)->GetTown(), nullptr) << vehicle->GetName() << level;

    // Back at level 1 and placed: nothing reaches the released town.
    car->SwitchTo(0);
    // Both leave their towns; since none is named, nothing reaches the removed one.
    Position(car, 120, 220);
    Position(bandit, 130, 230);
    EXPECT_EQ(car->Model(0)->GetPosition().x, 120.0f);

    TestVehicle* next = MakeTown("next", 250, 500, 2.0);
    car->Model(0)->EnterTown(Base(next));
    // The slot key is the TestVehicle itself, not its level model, and a new town starts with
    // every slot free.
    EXPECT_EQ(Base(next)->GetSlot(0), car);
    EXPECT_EQ(Base(next)->GetSlot(1), nullptr);
}

// Removing a vehicle must clear its key from every town, including keys left by a level that is
// now hidden.
TEST_F(TownModelsTest, AReleasedVehiclesKeyLeavesEveryTownsSlots) {
    TestVehicle* a = MakeTown("a", 150, 300, 0.7);
    TestVehicle* b = MakeTown("b", 250, 500, 2.0);
    TestVehicle* gone = MakeVehicle(1, "gone");
    TestVehicle* switched = MakeVehicle(2, "switched");
    TestVehicle* stays = MakeVehicle(1, "stays");
    // Recorded in A and B; and in A by a level that is then hidden.
    gone->Model(0)->EnterTown(Base(a));
    gone->Model(0)->EnterTown(Base(b));
    switched->Model(0)->EnterTown(Base(a));
    // The hidden level 1 of switched keeps its slot in A.
    switched->SwitchTo(1);
    stays->Model(0)->EnterTown(Base(a));
    ASSERT_EQ(Base(a)->GetSlot(0), gone);
    ASSERT_EQ(Base(a)->GetSlot(1), switched);
    ASSERT_EQ(Base(b)->GetSlot(0), gone);

    // The slots are not compacted afterwards: stays keeps slot 2 while slots 0 and 1 become free.
    app_->GetObjects().Remove(gone);
    app_->GetObjects().Remove(switched);
    EXPECT_EQ(Base(a)->GetSlot(0), nullptr);
    EXPECT_EQ(Base(a)->GetSlot(1), nullptr);
    EXPECT_EQ(Base(a)->GetSlot(2), stays);
    EXPECT_EQ(Base(b)->GetSlot(0), nullptr);

    // The next vehicle in gets the first free slot; the one that stayed leaves as usual.
    TestVehicle* next = MakeVehicle(2, "next");
    // The first free slot is taken, here 0, not the next one after the highest slot in use.
    next->Model(0)->EnterTown(Base(a));
    EXPECT_EQ(Base(a)->GetSlot(0), next);
    // Its position message frees slot 2 as in the table test.
    Position(stays, 140, 240);
    EXPECT_EQ(Base(a)->GetSlot(2), nullptr);
    // A town released before its vehicles, then the vehicles.
    app_->GetObjects().Remove(a);
    app_->GetObjects().Remove(next);
    EXPECT_EQ(Base(b)->GetSlot(0), nullptr);
}

} // namespace
