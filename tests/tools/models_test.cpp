#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/data_set.h"

namespace {

constexpr float kTolerance = 0.005f;

ObjSummary Model(const std::string& key) {
    static const auto config = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    const auto it = config.find(key);
    if (it == config.end()) {
        ObjSummary missing;
        missing.error = "no key " + key;
        return missing;
    }
    return ReadObj(DataFolderPath() / it->second);
}

struct Wheel {
    const char* key;
    float radius;
    int side; // +1: sits on the +x (left) side of its hub, -1: on the -x side, 0: both
};

// The programs place every wheel part at its hub and spin it about x, so each is modelled
// around its own origin; a rim of the left wheels faces +x (the vehicle's left), of the right
// wheels -x.
constexpr Wheel kWheels[] = {
    {"FACTORY_CAR1_KOLO1_PNEU_LOD1", 0.195f, 0},  {"FACTORY_CAR1_KOLO1_PNEU_LOD2", 0.195f, 0},
    {"FACTORY_CAR1_KOLO2_PNEU_LOD1", 0.2f, 0},    {"FACTORY_CAR1_KOLO2_PNEU_LOD2", 0.2f, 0},
    {"FACTORY_CAR1_KOLO_L_PNEU_LOD3", 0.197f, 0}, {"FACTORY_CAR1_KOLO_R_PNEU_LOD3", 0.197f, 0},
    {"FACTORY_CAR1_KOLO1L_DISK_LOD1", 0, 1},      {"FACTORY_CAR1_KOLO1R_DISK_LOD1", 0, -1},
    {"FACTORY_CAR1_KOLO2L_DISK_LOD2", 0, 1},      {"FACTORY_CAR1_KOLO2R_DISK_LOD2", 0, -1},
    {"FACTORY_CAR1_KOLO_DISK_LOD3", 0, 0},        {"FACTORY_CAR2_KOLOL_PNEU_LOD1", 0.171f, 0},
    {"FACTORY_CAR2_KOLOR_PNEU_LOD3", 0.171f, 0},  {"FACTORY_CAR2_KOLOL_DISK_LOD2", 0, 1},
    {"FACTORY_CAR2_KOLOR_DISK_LOD1", 0, -1},
};

TEST(VehicleModels, WheelPartsAreModelledAroundTheirHubs) {
    for (const Wheel& w : kWheels) {
        const ObjSummary m = Model(w.key);
        ASSERT_EQ(m.error, "") << w.key;
        EXPECT_NEAR(m.low[1] + m.high[1], 0, kTolerance) << w.key;
        EXPECT_NEAR(m.low[2] + m.high[2], 0, kTolerance) << w.key;
        if (w.radius > 0) {
            EXPECT_NEAR(m.high[1], w.radius, kTolerance) << w.key;
            EXPECT_LT(m.high[0] - m.low[0], 0.2f) << w.key;
        } else {
            EXPECT_LT(m.high[1], 0.17f) << w.key << ": a rim stays inside its tyre";
        }
        if (w.side > 0) {
            EXPECT_GT(m.low[0], 0) << w.key;
        } else if (w.side < 0) {
            EXPECT_LT(m.high[0], 0) << w.key;
        }
    }
}

TEST(VehicleModels, CrateIsASmallCubeStandingOnItsOrigin) {
    const ObjSummary crate = Model("FACTORY_CAR1_BEDNA");
    ASSERT_EQ(crate.error, "");
    EXPECT_NEAR(crate.low[1], 0, kTolerance);
    EXPECT_LE(crate.high[1], 0.29f);
    for (const int axis : {0, 2}) {
        EXPECT_NEAR(crate.low[axis] + crate.high[axis], 0, kTolerance);
        EXPECT_LE(crate.high[axis] - crate.low[axis], 0.29f);
    }
}

struct Part {
    std::string key;
    float x, y, z; // where the program places it in the root's frame
};

void ExpectPartsInsideTheBox(const std::vector<Part>& parts, const std::string& boxKey) {
    const ObjSummary box = Model(boxKey);
    ASSERT_EQ(box.error, "") << boxKey;
    float lowest = 1e9f;
    for (const Part& p : parts) {
        const ObjSummary m = Model(p.key);
        ASSERT_EQ(m.error, "") << p.key;
        const float at[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(m.low[a] + at[a], box.low[a] - kTolerance) << p.key << " axis " << a;
            EXPECT_LE(m.high[a] + at[a], box.high[a] + kTolerance) << p.key << " axis " << a;
        }
        lowest = std::min(lowest, m.low[1] + p.y);
    }
    // The wheels stand on the ground.
    EXPECT_NEAR(lowest, 0, kTolerance) << boxKey;
    EXPECT_NEAR(box.low[1], 0, kTolerance) << boxKey;
}

TEST(VehicleModels, TruckPartsFitItsBoundingBoxAndItFacesMinusZ) {
    std::vector<Part> parts = {
        {"FACTORY_CAR1_KABINA_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_KOLO1_PNEU_LOD1", 0.4073f, 0.1946f, -0.8862f},
        {"FACTORY_CAR1_KOLO1L_DISK_LOD1", 0.4073f, 0.1946f, -0.8862f},
        {"FACTORY_CAR1_KOLO1R_DISK_LOD1", -0.4073f, 0.1946f, -0.8862f},
        {"FACTORY_CAR1_VOLANT_LOD1", 0.18f, 0.4047f, -0.52f},
        {"FACTORY_CAR1_KOLO2_PNEU_LOD1", -0.3623f, 0.2002f, 1.2718f},
        {"FACTORY_CAR1_KOLO2L_DISK_LOD1", 0.3623f, 0.2002f, 0.7838f},
        {"FACTORY_CAR1_SEDADLO_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_KORBA_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_PODVOZEK_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_SVETLA1_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_SVETLA2_LOD1", 0, 0, 0},
        {"FACTORY_CAR1_KABINA_LOD3", 0, 0, 0},
        {"FACTORY_CAR1_KOLO_L_PNEU_LOD3", 0.4073f, 0.2002f, 1.2718f},
        {"FACTORY_CAR1_KORBA_LOD3", 0, 0, 0},
    };
    // The crates of a full load: rows of three across the bed, from z 0.2 to 1.7, at y 0.5.
    for (int i = 0; i < 18; ++i)
        parts.push_back({"FACTORY_CAR1_BEDNA", (i % 3) * 0.3f - 0.3f, 0.5f, (i / 3) * 0.3f + 0.2f});
    ExpectPartsInsideTheBox(parts, "FACTORY_CAR1_BBOX");

    // The cab and headlights are at the front (-z), the cargo bed behind it.
    EXPECT_LT(Model("FACTORY_CAR1_SVETLA1_LOD1").high[2], -1.0f);
    EXPECT_LT(Model("FACTORY_CAR1_KABINA_LOD1").low[2], -1.0f);
    EXPECT_GT(Model("FACTORY_CAR1_KORBA_LOD1").high[2], 1.5f);
    const ObjSummary box = Model("FACTORY_CAR1_BBOX");
    EXPECT_NEAR(box.high[0], 0.47f, 0.05f);
    EXPECT_NEAR(box.high[1], 1.2f, 0.1f);
}

TEST(VehicleModels, BanditCarPartsFitItsBoundingBox) {
    std::vector<Part> parts;
    for (const char* level : {"1", "2", "3"}) {
        const std::string lod = std::string("_LOD") + level;
        for (const char* key :
             {"SKELET", "RAMY", "SKLA", "BLATNIKY", "SVETLA", "BLINKRY", "CHLADIC"})
            parts.push_back({"FACTORY_CAR2_" + std::string(key) + lod, 0, 0, 0});
        for (const float z : {-0.597f, 0.547f}) {
            parts.push_back({"FACTORY_CAR2_KOLOL_PNEU" + lod, 0.291f, 0.171f, z});
            parts.push_back({"FACTORY_CAR2_KOLOR_DISK" + lod, -0.291f, 0.171f, z});
        }
    }
    ExpectPartsInsideTheBox(parts, "FACTORY_CAR2_BBOX");
    const ObjSummary box = Model("FACTORY_CAR2_BBOX");
    EXPECT_NEAR(box.high[0], 0.37f, 0.05f);
    EXPECT_NEAR(box.high[1], 0.85f, 0.1f);
}

// The ground under a square is level with its origin: the paving stands a little above it, clear
// of the ground in the depth buffer, and low enough for the vehicles parked on the origin.
TEST(TownBase, IsAPlazaWithItsTopJustAboveGroundLevelAndASkirtBelow) {
    const ObjSummary base = Model("FACTORY_CITY_BAZE_LOD1");
    ASSERT_EQ(base.error, "");
    EXPECT_GE(base.high[1], 0.03f);
    EXPECT_LE(base.high[1], 0.1f);
    EXPECT_LE(base.low[1], -1.9f);
    EXPECT_NEAR(base.high[0], 6, 0.5f);
    EXPECT_NEAR(base.low[2], -6, 0.5f);
}

// Neighbouring houses stand 11.3 apart, so any turn of an 8 × 8 footprint stays clear.
TEST(Houses, StandOnTheGroundWithinEightByEight) {
    struct Height {
        float low, high;
    };
    const Height heights[] = {{2.5f, 3.5f}, {4, 5}, {4, 5}, {6, 12.5f}, {6, 12.5f}, {6, 12.5f}};
    for (int type = 1; type <= 6; ++type) {
        const std::string prefix = "FACTORY_HOUSE" + std::to_string(type) + "_";
        const ObjSummary base = Model(prefix + "ZAKL");
        const ObjSummary walls = Model(prefix + "STENY");
        const ObjSummary roof = Model(prefix + "STRECHA");
        ASSERT_EQ(base.error + walls.error + roof.error, "") << type;
        EXPECT_LE(base.low[1], -1.0f) << type << ": the foundation reaches into the ground";
        EXPECT_GT(base.high[1], 0) << type;
        EXPECT_GE(walls.low[1], -kTolerance) << type;
        EXPECT_GE(roof.high[1], heights[type - 1].low) << type;
        EXPECT_LE(roof.high[1], heights[type - 1].high) << type;
        for (const ObjSummary* m : {&base, &walls, &roof})
            for (const int axis : {0, 2}) {
                EXPECT_GE(m->low[axis], -4.0f) << type;
                EXPECT_LE(m->high[axis], 4.0f) << type;
            }
    }
}

} // namespace
