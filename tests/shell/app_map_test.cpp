/*
 * Checks how the app loads a map. Each load writes a fixture map and its textures, starts the
 * program globals with a scene configuration, makes the app and captures what LoadMap prints.
 * Refused maps must print one "\nError: ...\n\n" line and leave the terrain sizes as they were.
 * Other tests check the order and numbering of the terrain block textures, the config check on
 * texture file patterns and FillNumberPattern itself. The last tests cover how the camera height
 * switches the terrain's texture level and how choosing a camera position moves the camera.
 */
#include "base/number_pattern.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "tests/shell/scene_fixture.h"
#include "tests/shell/stdout_capture.h"

namespace {

using engine::Vec3;

class MapTest : public SceneFixture {
protected:
    // Loads the map, returning what it printed.
    std::string Load(const FixtureMap& map, bool expected,
                     const std::string& config = SceneConfig()) {
        WriteMap(map);
        Start(config);
        app_ = &Make();
        // Starts as the opposite of the expected result, so a LoadMap call that never assigns it
        // still fails the check.
        bool loaded = !expected;
        const std::string printed = CaptureStdout([&] { loaded = app_->LoadMap("map.json"); });
        EXPECT_EQ(loaded, expected);
        return printed;
    }
    engine::TerrainState& Terrain() {
        // The terrain mesh lives in the sector "land", not in the camera's sector "world".
        return *app_->GetEngine()->FindSector("land")->FindMesh("terrain")->GetTerrain();
    }
    void SetCameraHeight(float y) { app_->GetFollowCamera()->SetCameraPosition(Vec3(10, y, 10)); }
    // The level whose materials the terrain's blocks show: 1 to 3, or 0 for anything else.
    int TerrainLevel() {
        // Each block's material must be named TEXTURE_terrain<block>_LOD followed by one digit,
        // and every block must share that digit. Block 3 at level 2 is "TEXTURE_terrain3_LOD2"; a
        // name such as "grass" gives 0.
        int level = 0;
        for (int block = 0; block < Terrain().GetBlockCount(); ++block) {
            const std::string name = Terrain().GetBlockMaterial(block)->GetName();
            const std::string prefix = "TEXTURE_terrain" + std::to_string(block) + "_LOD";
            if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0)
                return 0;
            const int blockLevel = name.back() - '0';
            if (level != 0 && blockLevel != level)
                return 0;
            level = blockLevel;
        }
        return level;
    }
};

TEST_F(MapTest, AMapLoadsWithItsCameraTerrainAndView) {
    FixtureMap map;
    map.scale = "[50, 0.25, 40]";
    map.blocksX = 2;
    map.blocksZ = 3;
    EXPECT_EQ(Load(map, true), "");
    // The size is the scale times the block counts in x and z, with y left as the scale: 50 × 2 =
    // 100 and 40 × 3 = 120.
    EXPECT_EQ(app_->GetTerrainSize(), Vec3(100, 0.25f, 120));
    // The camera's sector is current although the terrain lies in another one.
    ASSERT_TRUE(app_->GetCurrentSector());
    EXPECT_EQ(app_->GetCurrentSector()->GetName(), "world");
    ASSERT_NE(app_->GetFollowCamera(), nullptr);
    EXPECT_EQ(app_->GetFollowCamera()->GetCameraPosition(), Vec3(10, 300, 20));
    EXPECT_EQ(app_->GetFollowCamera()->GetForward(), Vec3(0, 0, 1));
    EXPECT_EQ(app_->GetCameraMode(), 2);
}

TEST_F(MapTest, EachRefusedMapPrintsItsLine) {
    FixtureMap noCameras;
    noCameras.cameras = "[]";
    FixtureMap noTerrain;
    noTerrain.terrain = false;
    FixtureMap offOrigin;
    offOrigin.topLeft = "[0, 0, 0.0001]";
    FixtureMap flatX;
    flatX.scale = "[0, 1, 100]";
    FixtureMap noBlocksZ;
    noBlocksZ.blocksZ = 0;
    FixtureMap negativeZ;
    negativeZ.scale = "[100, 1, -5]";
    const struct {
        const FixtureMap& map;
        const char* line;
    } cases[] = {
        {noCameras, "No predefined cameras in map!"},
        {noTerrain, "Cannot find meshobject \"terrain\"!"},
        {offOrigin, "Terrain.topleft must be (0, 0, 0)!"},
        {flatX, "Cannot init iTerrFuncState!"},
        {noBlocksZ, "Cannot init iTerrFuncState!"},
        {negativeZ, "Cannot init iTerrFuncState!"},
    };
    for (const auto& c : cases) {
        // TearDown and SetUp give each case a fresh folder and fresh globals. A Vec3(1) size means
        // the terrain was refused.
        EXPECT_EQ(Load(c.map, false), std::string("\nError: ") + c.line + "\n\n");
        // A refused terrain leaves the sizes as they were.
        EXPECT_EQ(app_->GetTerrainSize(), Vec3(1));
        TearDown();
        SetUp();
    }
}

TEST_F(MapTest, AMapThatCannotBeReadPrintsItsLine) {
    Start(SceneConfig());
    app_ = &Make();
    const std::string printed = CaptureStdout([&] { EXPECT_FALSE(app_->LoadMap("none.json")); });
    EXPECT_EQ(printed, "\nError: Cannot load map \"none.json\"!\n\n");
    EXPECT_EQ(app_->GetFollowCamera(), nullptr);
}

// 4 × 8 = 32 blocks. Materials are numbered from 0 but files from 1, so block 5 at level 2 reads
// b6_l2, whose grey is 6 × 7 + 2 = 44. No block 32 exists.
TEST_F(MapTest, BlockTexturesLoadFromTheLastBlockDownWithFileNumbersFromOne) {
    FixtureMap map;
    map.blocksX = 4;
    map.blocksZ = 8;
    EXPECT_EQ(Load(map, true), "");
    // The fixture's file bK_lL is grey K * 7 + L.
    for (int block : {0, 5, 31})
        for (int level = 1; level <= 3; ++level) {
            const std::string name =
                "TEXTURE_terrain" + std::to_string(block) + "_LOD" + std::to_string(level);
            MaterialEntry* entry = app_->FindMaterial(name, false);
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry->GetMaterial()->GetPicture().rgba[0], (block + 1) * 7 + level);
        }
    EXPECT_EQ(app_->FindMaterial("TEXTURE_terrain32_LOD1", false), nullptr);
}

TEST_F(MapTest, TheFirstTextureLoadedIsTheLastBlocksFirstLevel) {
    FixtureMap map;
    map.blocksX = 4;
    map.blocksZ = 8;
    WriteMap(map);
    // With the first and the last block's files gone, the program ends at the last block's.
    std::filesystem::remove("tex/b1_l1.png");
    std::filesystem::remove("tex/b32_l2.png");
    std::filesystem::remove("tex/b32_l3.png");
    Start(SceneConfig());
    app_ = &Make();
    EXPECT_FATAL_EXIT_PRINTING(app_->LoadMap("map.json"),
                               "\nError: Cannot load texture \"tex/b32_l2.png\"!\n\n");
}

TEST_F(MapTest, ATexturePatternNeedsExactlyOneIntegerConversion) {
    // Refused: no conversion, two conversions, other types, %n, an escaped %%, a length modifier,
    // a positional or star width, a width too large and a trailing lone %.
    for (const char* pattern :
         {"tex/b.png", "tex/b%d_%d.png", "tex/b%s.png", "tex/b%n.png", "tex/b%%d.png",
          "tex/b%ld.png", "tex/b%1$d.png", "tex/b%*d.png", "tex/b%99999d.png", "tex/b%d%"}) {
        const std::string config = std::string("TEXTURE_TERRAIN_LOD2=") + pattern + "\n";
        EXPECT_EQ(Load(FixtureMap(), false, SceneConfig(config)),
                  "\nError: Config parameter \"TEXTURE_TERRAIN_LOD2\" must be a file name with one "
                  "%d!\n\n")
            << pattern;
        // Nothing was loaded before the check.
        EXPECT_EQ(app_->FindMaterial("TEXTURE_terrain0_LOD1", false), nullptr);
        TearDown();
        SetUp();
    }
}

// Flags, zero padding, precision and %i are accepted, and %% becomes a single %. An empty pattern,
// a lone %, width 1000 and %x give no result.
TEST(NumberPattern, FillsTheOneConversionAndKeepsPercentSigns) {
    EXPECT_EQ(FillNumberPattern("block%d.png", 7), "block7.png");
    EXPECT_EQ(FillNumberPattern("b%03d.png", 7), "b007.png");
    EXPECT_EQ(FillNumberPattern("100%%/%i", 12), "100%/12");
    EXPECT_EQ(FillNumberPattern("%-4d|", 5), "5   |");
    EXPECT_EQ(FillNumberPattern("%.3d", 5), "005");
    EXPECT_EQ(FillNumberPattern("%d", -12), "-12");
    EXPECT_FALSE(FillNumberPattern("", 1));
    EXPECT_FALSE(FillNumberPattern("%", 1));
    EXPECT_FALSE(FillNumberPattern("%1000d", 1));
    EXPECT_FALSE(FillNumberPattern("%x", 1));
}

TEST_F(MapTest, TheTerrainLevelSwitchesAtItsThresholdsOnlyWhenTheHeightCrossesOne) {
    FixtureMap map;
    map.blocksX = 2;
    map.blocksZ = 2;
    EXPECT_EQ(Load(map, true), "");
    // Before any update the blocks show the map's own "grass" material.
    EXPECT_EQ(Terrain().GetBlockMaterial(0)->GetName(), "grass");
    const struct {
        float height;
        int level;
    } steps[] = {{100.0f, 1}, {100.01f, 2}, {200.0f, 2}, {200.01f, 3}, {50.0f, 1}, {250.0f, 3}};
    for (const auto& step : steps) {
        SetCameraHeight(step.height);
        app_->UpdateTerrainLOD();
        EXPECT_EQ(TerrainLevel(), step.level) << step.height;
    }
    // While the camera stays within a level the materials are not given again.
    Terrain().LoadMaterialGroup(
        *app_->GetEngine(), [](int) { return "grass"; }, 0, 3);
    SetCameraHeight(220.0f);
    app_->UpdateTerrainLOD();
    EXPECT_EQ(Terrain().GetBlockMaterial(0)->GetName(), "grass");
    SetCameraHeight(150.0f);
    app_->UpdateTerrainLOD();
    EXPECT_EQ(TerrainLevel(), 2);
}

TEST_F(MapTest, WithTheSecondThresholdBelowTheFirstTheTerrainJumpsToLevelThree) {
    EXPECT_EQ(Load(FixtureMap(), true,
                   SceneConfig("TERRAIN_LOD_THRESHOLD1=200\nTERRAIN_LOD_THRESHOLD2=100\n")),
              "");
    // 150 lies above the second threshold but not the first, and stays at level 1. 201 lies above
    // both and goes straight to level 3.
    SetCameraHeight(150.0f);
    app_->UpdateTerrainLOD();
    EXPECT_EQ(TerrainLevel(), 1);
    SetCameraHeight(201.0f);
    app_->UpdateTerrainLOD();
    EXPECT_EQ(TerrainLevel(), 3);
}

TEST_F(MapTest, SelectingACameraPositionMovesTheCameraAndTheCurrentSector) {
    FixtureMap map;
    map.cameras = R"([{ "sector": "world", "position": [1, 2, 3], "forward": [0, 0, 1],
                        "up": [0, 1, 0] },
                      { "sector": "land", "position": [4, 5, 6], "forward": [1, 0, 0],
                        "up": [0, 1, 0] }])";
    EXPECT_EQ(Load(map, true), "");
    FollowCamera* camera = app_->GetFollowCamera();
    // Index 1 is the second camera, in "land". The same FollowCamera object moves, and indices 2
    // and -1 lie outside the two cameras and are refused.
    EXPECT_TRUE(app_->SelectCameraPosition(1));
    EXPECT_EQ(app_->GetFollowCamera(), camera);
    EXPECT_EQ(camera->GetCameraPosition(), Vec3(4, 5, 6));
    EXPECT_EQ(camera->GetForward(), Vec3(1, 0, 0));
    EXPECT_EQ(app_->GetCurrentSector()->GetName(), "land");
    EXPECT_FALSE(app_->SelectCameraPosition(2));
    EXPECT_FALSE(app_->SelectCameraPosition(-1));
    EXPECT_TRUE(app_->SelectCameraPosition(0));
    EXPECT_EQ(camera->GetCameraPosition(), Vec3(1, 2, 3));
}

} // namespace
