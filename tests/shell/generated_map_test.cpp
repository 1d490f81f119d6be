/*
 * Loads the generated map from the data folder with the null video driver and checks what loading
 * sets up: no console output, the terrain's size, the follow camera's start, and each block's
 * textures for three levels of detail. Then it places a car model on the terrain, checks that it
 * rests at the terrain's height, and picks it from the screen point where it projects.
 */
#include "engine/sector.h"
#include "tests/shell/data_folder_fixture.h"
#include "tests/shell/scene_fixture.h"
#include "tests/shell/stdout_capture.h"

namespace {

using engine::Vec3;

class GeneratedMapTest : public DataFolderFixture {};

TEST_F(GeneratedMapTest, LoadsWithItsTerrainCameraAndBlockTextures) {
    TestApp* app = nullptr;
    // Loading the map must print nothing to standard output.
    EXPECT_EQ(CaptureStdout([&] { app = &OpenGeneratedMap({"-video=null"}); }), "");
    EXPECT_EQ(app->GetTerrainSize(), Vec3(400, 0.15f, 800));
    EXPECT_EQ(app->GetFollowCamera()->GetCameraPosition(), Vec3(-150, 300, 400));
    // The first and last blocks, 0 and 31, each need a material for levels 1 to 3.
    for (int block : {0, 31})
        for (int level = 1; level <= 3; ++level)
            EXPECT_NE(app->FindMaterial("TEXTURE_terrain" + std::to_string(block) + "_LOD" +
                                            std::to_string(level),
                                        false),
                      nullptr);
    // Camera 0 stands 300 high: the first frame gives the terrain its third level.
    app->SetCameraMode(0);
    app->Idle();
    const auto terrain = app->GetCurrentSector()->FindMesh("terrain");
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetTerrain()->GetBlockMaterial(31)->GetName(), "TEXTURE_terrain31_LOD3");
}

TEST_F(GeneratedMapTest, AModelPlacedOnTheTerrainStandsOnItAndIsPickedThere) {
    TestApp& app = OpenGeneratedMap({"-video=null"});
    app.SetCameraMode(0);
    ModelNode* car =
        new ModelNode("car_LOD1", app.LoadMeshFactory("FACTORY_CAR1_KABINA_LOD1",
                                                      g_config->Get("FACTORY_CAR1_KABINA_LOD1")));
    ASSERT_TRUE(car->GetMeshWrapper());
    app.GetObjects().Add(new TestObject("car", car));
    // The car's base should then sit within 0.05 of the terrain height at x 200, z 400.
    car->PlaceOnTerrain(200, 400, 1.0, true);
    EXPECT_NEAR(car->GetPosition().y, app.TerrainHeight(200, 400), 0.05);
    const Vec3 at = car->GetPosition();
    // Puts the camera 15 up and 25 back from the car, looking at it, so the car fills the middle
    // of the view.
    app.GetFollowCamera()->SetCameraPosition(at + Vec3(0, 15, -25));
    app.GetFollowCamera()->LookAt(at, Vec3(0, 1, 0));
    float screen[2];
    // Half a unit above the base the projected point lies on the car's body, so the pick at that
    // pixel hits the car rather than the ground.
    ASSERT_TRUE(app.ProjectToScreen(car->GetPosition() + Vec3(0, 0.5f, 0), screen));
    EXPECT_EQ(app.PickMesh(static_cast<int>(screen[0]), static_cast<int>(screen[1]), true), car);
}

} // namespace
