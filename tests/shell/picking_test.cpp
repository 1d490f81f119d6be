#include "tests/shell/scene_fixture.h"

#include <cmath>

namespace {

using engine::Vec3;

// A car on flat ground of raw 0 (height 0) in the terrain's sector, seen from camera 0 at
// (50, 40, 0) looking along +z and down: its body a box 4 × 2 × 6 around (50, 1, 60), a wheel of
// 0.5 on its +x side.
class PickingTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        FixtureMap map;
        map.cameras = R"([{ "sector": "land", "position": [50, 40, 0], "forward": [0, -0.5, 1],
                            "up": [0, 1, 0] }])";
        ASSERT_TRUE(Open(map));
        app_->SetCameraMode(0);
        root_ = Box("car_LOD1", Vec3(-2, 0, -3), Vec3(2, 2, 3));
        wheel_ = Box(root_->ChildName("wheel"), Vec3(-0.5f), Vec3(0.5f));
        root_->AttachChild(wheel_);
        wheel_->SetPosition(Vec3(2.5f, 0.5f, 0));
        root_->PlaceOnTerrain(50, 60, 0, true);
    }
    // The pick at the window pixel where the world point shows.
    ModelNode* PickAt(const Vec3& world, bool topmost) {
        float screen[2];
        EXPECT_TRUE(app_->ProjectToScreen(world, screen));
        return app_->PickMesh(static_cast<int>(std::lround(screen[0])),
                              static_cast<int>(std::lround(screen[1])), topmost);
    }

    ModelNode* root_ = nullptr;
    ModelNode* wheel_ = nullptr;
};

TEST_F(PickingTest, AWheelIsPickedItselfOrAsItsCar) {
    const Vec3 wheelCentre(52.5f, 0.5f, 60);
    EXPECT_EQ(PickAt(wheelCentre, false), wheel_);
    EXPECT_EQ(PickAt(wheelCentre, true), root_);
    EXPECT_EQ(PickAt(Vec3(50, 1, 60), false), root_);
    // Beside the car lies the terrain, which is no model.
    EXPECT_EQ(PickAt(Vec3(40, 0, 60), true), nullptr);
    // Above the horizon nothing is hit.
    EXPECT_EQ(app_->PickMesh(app_->GetScreenWidth() / 2, 0, true), nullptr);
}

TEST_F(PickingTest, AHiddenModelIsNeverPicked) {
    root_->Hide(true);
    EXPECT_EQ(PickAt(Vec3(52.5f, 0.5f, 60), false), nullptr);
    EXPECT_EQ(PickAt(Vec3(50, 1, 60), true), nullptr);
    root_->Show(true);
    EXPECT_EQ(PickAt(Vec3(50, 1, 60), true), root_);
}

TEST_F(PickingTest, TheTerrainBlocksWhatIsBehindIt) {
    // A model buried under the ground where the beam meets the terrain first.
    ModelNode* buried = Box("buried", Vec3(-3), Vec3(3));
    buried->SetPosition(Vec3(30, -5, 60));
    float screen[2];
    ASSERT_TRUE(app_->ProjectToScreen(Vec3(30, 0, 60), screen));
    EXPECT_EQ(app_->PickMesh(static_cast<int>(screen[0]), static_cast<int>(screen[1]), true),
              nullptr);
    // Lifted out of the ground it is hit.
    buried->SetPosition(Vec3(30, 3, 60));
    EXPECT_EQ(PickAt(Vec3(30, 3, 60), true), buried);
    buried->Remove();
}

TEST_F(PickingTest, ThePickIsTheNodeOfTheMeshHitEvenWhenAnotherSharesItsName) {
    ModelNode* namesake = Box("car_LOD1", Vec3(-1), Vec3(1));
    namesake->SetPosition(Vec3(30, 1, 60));
    EXPECT_EQ(PickAt(Vec3(30, 1, 60), true), namesake);
    EXPECT_EQ(PickAt(Vec3(50, 1, 60), true), root_);
    namesake->Remove();
}

} // namespace
