/*
 * Checks that each level of the two vehicle kinds builds its parts in a fixed order, each with its
 * name, factory, material, position and grey. Car 1's three levels are written out as tables,
 * while Car2Level builds car 2's rows from its wheel hubs and body part names. ExpectParts
 * compares a level's root and then each child, in order, with the rows, and checks that each is
 * found again by name. The last test checks the steering wheel's tilt and that every new level
 * starts with no steering, spin, cargo, crates or town.
 */
#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"
#include "tests/scene3d/model_fixture.h"

#include <vector>

namespace {

using engine::Vec3;

// One part as the model must make it: name, factory, material, position, grey.
struct PartRow {
    // The part's own name; the full name is the model name, '>', then this.
    std::string name;
    // Full factory name, compared with FactoryOf.
    std::string factory;
    // Material name, compared with MaterialOf.
    std::string texture;
    // Expected part position, compared exactly, so every digit counts.
    Vec3 position;
    // Value the fixture's Grey reads: 1.0 for the light parts in these tables, 0.75 for the rest.
    float grey;
};

// Position of the parts that have no offset of their own.
const Vec3 kOrigin(0.0f);

// Eighteen rows; the steering wheel is the fifth, which is why the tilt test reads child 4. The
// third axle reuses the second axle's tyre and disk factories.
const std::vector<PartRow> kCar1Level1 = {
    {"kolo1l_pneu",
     "FACTORY_CAR1_KOLO1_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1l_disk",
     "FACTORY_CAR1_KOLO1L_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_pneu",
     "FACTORY_CAR1_KOLO1_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_disk",
     "FACTORY_CAR1_KOLO1R_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"volant",
     "FACTORY_CAR1_VOLANT_LOD1",
     "TEXTURE_CAR1_DARKGRAY",
     {0.18f, 0.4047f, -0.52f},
     0.75f},
    {"kolo2l_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2l_disk",
     "FACTORY_CAR1_KOLO2L_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {-0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_disk",
     "FACTORY_CAR1_KOLO2R_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo3l_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3l_disk",
     "FACTORY_CAR1_KOLO2L_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD1",
     "TEXTURE_CAR1_DIRT_LOD1",
     {-0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_disk",
     "FACTORY_CAR1_KOLO2R_DISK_LOD1",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"sedadlo", "FACTORY_CAR1_SEDADLO_LOD1", "TEXTURE_CAR1_BROWN", kOrigin, 0.75f},
    {"korba", "FACTORY_CAR1_KORBA_LOD1", "TEXTURE_CAR1_WOOD_LOD1", kOrigin, 0.75f},
    {"podvozek", "FACTORY_CAR1_PODVOZEK_LOD1", "TEXTURE_CAR1_MIDGRAY", kOrigin, 0.75f},
    {"svetla1", "FACTORY_CAR1_SVETLA1_LOD1", "TEXTURE_CAR1_WHITE", kOrigin, 1.0f},
    {"svetla2", "FACTORY_CAR1_SVETLA2_LOD1", "TEXTURE_CAR1_RED", kOrigin, 1.0f},
};

// Seventeen rows: level 1's layout without the steering wheel, with LOD2 factories and LOD2 tyre
// and wood textures.
const std::vector<PartRow> kCar1Level2 = {
    {"kolo1l_pneu",
     "FACTORY_CAR1_KOLO1_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1l_disk",
     "FACTORY_CAR1_KOLO1L_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_pneu",
     "FACTORY_CAR1_KOLO1_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_disk",
     "FACTORY_CAR1_KOLO1R_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo2l_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2l_disk",
     "FACTORY_CAR1_KOLO2L_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {-0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_disk",
     "FACTORY_CAR1_KOLO2R_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.3623f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo3l_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3l_disk",
     "FACTORY_CAR1_KOLO2L_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_pneu",
     "FACTORY_CAR1_KOLO2_PNEU_LOD2",
     "TEXTURE_CAR1_DIRT_LOD2",
     {-0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_disk",
     "FACTORY_CAR1_KOLO2R_DISK_LOD2",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.3623f, 0.2002f, 1.2718f},
     0.75f},
    {"sedadlo", "FACTORY_CAR1_SEDADLO_LOD2", "TEXTURE_CAR1_BROWN", kOrigin, 0.75f},
    {"korba", "FACTORY_CAR1_KORBA_LOD2", "TEXTURE_CAR1_WOOD_LOD2", kOrigin, 0.75f},
    {"podvozek", "FACTORY_CAR1_PODVOZEK_LOD2", "TEXTURE_CAR1_MIDGRAY", kOrigin, 0.75f},
    {"svetla1", "FACTORY_CAR1_SVETLA1_LOD2", "TEXTURE_CAR1_WHITE", kOrigin, 1.0f},
    {"svetla2", "FACTORY_CAR1_SVETLA2_LOD2", "TEXTURE_CAR1_RED", kOrigin, 1.0f},
};

// Fourteen rows with no chassis or lights; one disk factory serves every wheel, tyres share one
// factory per side, and all three axles sit at x = ±0.4073.
const std::vector<PartRow> kCar1Level3 = {
    {"kolo1l_pneu",
     "FACTORY_CAR1_KOLO_L_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1l_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_pneu",
     "FACTORY_CAR1_KOLO_R_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo1r_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.4073f, 0.1946f, -0.8862f},
     0.75f},
    {"kolo2l_pneu",
     "FACTORY_CAR1_KOLO_L_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {0.4073f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2l_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.4073f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_pneu",
     "FACTORY_CAR1_KOLO_R_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {-0.4073f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo2r_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.4073f, 0.2002f, 0.7838f},
     0.75f},
    {"kolo3l_pneu",
     "FACTORY_CAR1_KOLO_L_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {0.4073f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3l_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {0.4073f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_pneu",
     "FACTORY_CAR1_KOLO_R_PNEU_LOD3",
     "TEXTURE_CAR1_DIRT_LOD3",
     {-0.4073f, 0.2002f, 1.2718f},
     0.75f},
    {"kolo3r_disk",
     "FACTORY_CAR1_KOLO_DISK_LOD3",
     "TEXTURE_CAR1_LIGHTGRAY",
     {-0.4073f, 0.2002f, 1.2718f},
     0.75f},
    {"sedadlo", "FACTORY_CAR1_SEDADLO_LOD3", "TEXTURE_CAR1_BROWN", kOrigin, 0.75f},
    {"korba", "FACTORY_CAR1_KORBA_LOD3", "TEXTURE_CAR1_WOOD_LOD3", kOrigin, 0.75f},
};

// Car 2 at a level: the wheels at their hubs, the body parts at the origin, every factory of
// the level and the tyre texture of the level.
std::vector<PartRow> Car2Level(int level) {
    // Level 2 gives "_LOD2", appended to every factory and to the tyre texture.
    const std::string lod = "_LOD" + std::to_string(level);
    std::vector<PartRow> rows;
    // Negative z is the front axle, named "1"; positive z is named "2".
    for (const float z : {-0.597f, 0.547f}) {
        const std::string axle = z < 0 ? "1" : "2";
        for (const char* side : {"l", "r"}) {
            // Example: the front left tyre at level 1 gives "kolo1l_pneu",
            // "FACTORY_CAR2_KOLOL_PNEU_LOD1", "TEXTURE_CAR2_KOLO_PNEU_LOD1" at hub (0.291, 0.171,
            // -0.597).
            const std::string key = std::string("FACTORY_CAR2_KOLO") + (side[0] == 'l' ? "L" : "R");
            const Vec3 hub(side[0] == 'l' ? 0.291f : -0.291f, 0.171f, z);
            rows.push_back({"kolo" + axle + side + "_pneu", key + "_PNEU" + lod,
                            "TEXTURE_CAR2_KOLO_PNEU" + lod, hub, 0.75f});
            // The disk texture carries no level suffix, unlike the tyre's.
            rows.push_back({"kolo" + axle + side + "_disk", key + "_DISK" + lod,
                            "TEXTURE_CAR2_KOLO_DISK", hub, 0.75f});
        }
    }
    // Six body parts after eight wheel rows: fourteen rows at each level.
    for (const char* part : {"ramy", "skla", "blatniky", "svetla", "blinkry", "chladic"}) {
        std::string upper = part;
        for (char& c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        // Only the two light parts get grey 1.0.
        const bool light = upper == "SVETLA" || upper == "BLINKRY";
        // Example: "ramy" at level 3 gives factory "FACTORY_CAR2_RAMY_LOD3" and texture
        // "TEXTURE_CAR2_RAMY".
        rows.push_back({part, "FACTORY_CAR2_" + upper + lod, "TEXTURE_CAR2_" + upper, kOrigin,
                        light ? 1.0f : 0.75f});
    }
    return rows;
}

class VehiclePartsTest : public ModelFixture {
protected:
    // The root's factory is its key with the texture in parentheses. An empty rows list requires a
    // level with no parts, as for both bounding box levels.
    void ExpectParts(VehicleModel* model, const std::string& rootFactory,
                     const std::string& texture, const std::vector<PartRow>& rows) {
        const std::string& name = model->GetName();
        EXPECT_EQ(model->GetKind(), VehicleModel::kKind) << name;
        EXPECT_EQ(FactoryOf(model), rootFactory + "(" + texture + ")") << name;
        EXPECT_EQ(MaterialOf(model), texture) << name;
        EXPECT_EQ(Grey(model), 0.75f) << name;
        EXPECT_EQ(app_->FindMesh(name, false), model);
        const std::vector<ModelNode*> parts = Children(model);
        // Asserted so that an extra or missing part stops the loop before it can index past either
        // list.
        ASSERT_EQ(parts.size(), rows.size()) << name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const PartRow& row = rows[i];
            const std::string what = name + " part " + std::to_string(i + 1);
            EXPECT_EQ(parts[i]->GetName(), name + ">" + row.name) << what;
            EXPECT_EQ(FactoryOf(parts[i]), row.factory) << what;
            EXPECT_EQ(MaterialOf(parts[i]), row.texture) << what;
            EXPECT_EQ(parts[i]->GetPosition(), row.position) << what;
            EXPECT_EQ(Grey(parts[i]), row.grey) << what;
            EXPECT_EQ(app_->FindMesh(parts[i]->GetName(), false), parts[i]) << what;
        }
    }
};

TEST_F(VehiclePartsTest, EachLevelHasItsPartsInTableOrder) {
    // The third argument picks the texture number: 3 gives "TEXTURE03" in every level's texture.
    TestVehicle* car = MakeVehicle(1, "car7", 3);
    ExpectParts(car->Model(0), "FACTORY_CAR1_KABINA_LOD1", "TEXTURE_CAR_KABINA_TEXTURE03_LOD1",
                kCar1Level1);
    ExpectParts(car->Model(1), "FACTORY_CAR1_KABINA_LOD2", "TEXTURE_CAR_KABINA_TEXTURE03_LOD2",
                kCar1Level2);
    ExpectParts(car->Model(2), "FACTORY_CAR1_KABINA_LOD3", "TEXTURE_CAR_KABINA_TEXTURE03_LOD3",
                kCar1Level3);
    // Level 4 is a single box; its texture still follows the vehicle's number.
    ExpectParts(car->Model(3), "FACTORY_CAR1_BBOX", "TEXTURE_CAR_KABINA_TEXTURE03_LOD4", {});

    TestVehicle* bandit = MakeVehicle(2, "bandit2", 5);
    // Levels are numbered from 1 in names but from 0 in Model.
    for (int level = 1; level <= 3; ++level)
        ExpectParts(bandit->Model(level - 1), "FACTORY_CAR2_SKELET_LOD" + std::to_string(level),
                    "TEXTURE_CAR2_SKELET_TEXTURE05_LOD" + std::to_string(level), Car2Level(level));
    ExpectParts(bandit->Model(3), "FACTORY_CAR2_BBOX", "TEXTURE_CAR2_SKELET_TEXTURE05_LOD4", {});
}

TEST_F(VehiclePartsTest, TheSteeringWheelIsTiltedAndNewModelsCarryNoState) {
    TestVehicle* car = MakeVehicle(1, "car");
    // Child 4 is the steering wheel, per the level 1 table, rotated about X.
    ExpectRotation(Children(car->Model(0))[4], engine::RotationX(0.3512824283242225f),
                   "steering wheel");
    // Every level, shown or hidden, starts with the same empty state.
    for (int level = 0; level < 4; ++level) {
        const VehicleModel* model = car->Model(level);
        EXPECT_EQ(model->GetSteering(), 0.0);
        EXPECT_EQ(model->GetWheelSpin(), 0.0);
        EXPECT_EQ(model->GetCargo(), 0);
        EXPECT_EQ(model->GetCrateCount(), 0);
        EXPECT_EQ(model->GetTown(), nullptr);
        // The first level is shown, the others hidden by their object.
        EXPECT_EQ(model->IsHidden(), level != 0);
    }
}

} // namespace
