#include "overlay/popup_menu.h"
#include "shell/camera_viewpoint.h"
#include "tests/shell/scene_fixture.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public SceneFixture {
protected:
    void OpenWith(const std::string& config = SceneConfig(), const FixtureMap& map = {}) {
        ASSERT_TRUE(Open(map, config));
        camera_ = app_->GetFollowCamera();
        keyboard_ = app_->GetRegistry()->Query<engine::KeyboardDriver>();
    }
    void Hold(int key, bool down = true) { keyboard_->DoKey(key, 0, down); }
    // A frame with no key held, which sets the accelerations back to 1.
    void Rest() {
        keyboard_->Reset();
        app_->ControlCamera();
    }
    void Place(const Vec3& position) {
        camera_->SetCameraPosition(position);
        camera_->LookAlong(Vec3(0, 0, 1), Vec3(0, 1, 0));
    }
    // The camera's turn about the world's y axis, in radians.
    float Yaw() const {
        const Vec3 f = camera_->GetForward();
        return std::atan2(f.x, f.z);
    }

    FollowCamera* camera_ = nullptr;
    std::shared_ptr<engine::KeyboardDriver> keyboard_;
};

TEST_F(CameraTest, HeldMoveKeysAccelerateByFivePercentUpToTenTimesTheStep) {
    // The step is 0.64 × CAMERA_SPEED_MOVE.
    OpenWith(SceneConfig("CAMERA_SPEED_MOVE=2\n"));
    Place(Vec3(0, 500, 0));
    Hold(engine::kKeyUp);
    std::vector<float> steps;
    for (int frame = 0; frame < 60; ++frame) {
        const float before = camera_->GetCameraPosition().z;
        app_->ControlCamera();
        steps.push_back(camera_->GetCameraPosition().z - before);
    }
    EXPECT_NEAR(steps[0], 1.28, 1e-4);
    EXPECT_NEAR(steps[1], 1.28 * 1.05, 1e-4);
    EXPECT_NEAR(steps[2], 1.28 * 1.1025, 1e-4);
    EXPECT_NEAR(steps[47], 1.28 * std::pow(1.05, 47), 1e-3);
    EXPECT_NEAR(steps[48], 12.8, 1e-3);
    EXPECT_NEAR(steps[59], 12.8, 1e-3);
    // One frame without a move key sets the factor back.
    Hold(engine::kKeyUp, false);
    app_->ControlCamera();
    Hold(engine::kKeyDown);
    const float before = camera_->GetCameraPosition().z;
    app_->ControlCamera();
    EXPECT_NEAR(camera_->GetCameraPosition().z - before, -1.28, 1e-4);
}

TEST_F(CameraTest, MovingAndTurningInOneFrameGrowTheirFactorsApart) {
    OpenWith();
    Place(Vec3(0, 500, 0));
    Hold(engine::kKeyUp);
    Hold(engine::kKeyLeft);
    std::vector<float> turns;
    float yaw = Yaw();
    for (int frame = 0; frame < 3; ++frame) {
        app_->ControlCamera();
        turns.push_back(yaw - Yaw());
        yaw = Yaw();
    }
    // Left turns towards -x; 0.02 radians, then 1 % more each frame.
    EXPECT_NEAR(turns[0], 0.02, 1e-5);
    EXPECT_NEAR(turns[1], 0.0202, 1e-5);
    EXPECT_NEAR(turns[2], 0.020402, 1e-5);
    // Meanwhile the move grew 5 % a frame: 0.64 + 0.672 + 0.7056 along the turning forward.
    const Vec3 p = camera_->GetCameraPosition();
    EXPECT_NEAR(std::hypot(p.x, p.z), 0.64 + 0.672 + 0.7056, 1e-3);
    EXPECT_LT(p.x, 0.0f);
}

TEST_F(CameraTest, ShiftMovesSidewaysAndUpAndPageKeysTilt) {
    OpenWith();
    Place(Vec3(0, 500, 0));
    Hold(engine::kKeyShift);
    Hold(engine::kKeyRight);
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(0.64f, 500, 0));
    Rest();
    Hold(engine::kKeyShift);
    Hold(engine::kKeyUp);
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(0.64f, 500.64f, 0));
    Rest();
    Hold(engine::kKeyPageUp);
    app_->ControlCamera();
    // Page Up looks up.
    EXPECT_NEAR(camera_->GetForward().y, std::sin(0.02f), 1e-5);
}

TEST_F(CameraTest, AMovedCameraIsHeldInItsBoxAndAboveTheGround) {
    // Flat ground at raw 200 (height scale 1), so the clamped ground is 200 on the terrain
    // (0 to 100 along x and z) and 128 off it.
    FixtureMap map;
    map.raw = [](int, int) { return 200; };
    OpenWith(SceneConfig("CAMERA_XMIN=-50\nCAMERA_XMAX=50\nCAMERA_YMAX=400\n"), map);
    // Put back on the face of the box it left, in the same frame.
    Place(Vec3(49.8f, 300, 50));
    Hold(engine::kKeyShift);
    Hold(engine::kKeyRight);
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(50, 300, 50));
    Hold(engine::kKeyRight, false);
    Hold(engine::kKeyUp);
    Place(Vec3(10, 399.9f, 50));
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(10, 400, 50));
    // Lifted to 0.5 above the clamped ground, on and off the terrain.
    Rest();
    Hold(engine::kKeyUp);
    Place(Vec3(10, 150, 50));
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(10, 200.5f, 50.64f));
    Rest();
    Hold(engine::kKeyUp);
    Place(Vec3(-30, 100, 50));
    app_->ControlCamera();
    ExpectNear(camera_->GetCameraPosition(), Vec3(-30, 128.5f, 50.64f));
    // Without a key the camera is left where it stands, outside the box or not.
    keyboard_->Reset();
    Place(Vec3(5000, -20, 50));
    app_->ControlCamera();
    EXPECT_EQ(camera_->GetCameraPosition(), Vec3(5000, -20, 50));
}

TEST_F(CameraTest, TheScriptedFlybyRunsItsFourSegmentsAndRestartsAtTheEnd) {
    // 50 path units a second at 25 frames a second: t grows by 2 a frame from -100.
    OpenWith();
    std::vector<Vec3> positions, forwards;
    for (int frame = 0; frame <= 960; ++frame) {
        app_->Flyby2();
        positions.push_back(camera_->GetCameraPosition());
        forwards.push_back(camera_->GetForward());
    }
    auto direction = [](float x, float y, float z) { return glm::normalize(Vec3(x, y, z)); };
    auto turn = [&](double b) {
        return direction(static_cast<float>(std::cos(b)), -0.48f, static_cast<float>(std::sin(b)));
    };
    const struct {
        int frame;
        Vec3 position;
        Vec3 forward;
    } cases[] = {
        {0, Vec3(75, 65, -100), direction(0.3f, -0.5f, 1)},       // t = -100
        {399, Vec3(274.5f, 65, 698), direction(0.3f, -0.5f, 1)},  // t = 698
        {400, Vec3(275, 65, 700), turn(1.27934)},                 // t = 700: the first turn
        {478, Vec3(314, 65, 856), turn(1.27934 - 156 * 0.02)},    // t = 856
        {479, Vec3(314, 65, 856), direction(-0.3f, -0.5f, -1)},   // t = 858: back down
        {878, Vec3(114.5f, 65, 58), direction(-0.3f, -0.5f, -1)}, // t = 1656
        {879, Vec3(114, 65, 56), turn(4.42093 - 0.02)},           // t = 1658: the second turn
        {956, Vec3(75.5f, 65, -98), turn(4.42093 - 155 * 0.02)},  // t = 1812
        {957, Vec3(75, 65, -100), direction(0.3f, -0.5f, 1)},     // t = 1814: restart
        {958, Vec3(75.5f, 65, -98), direction(0.3f, -0.5f, 1)},   // t = -98
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ExpectNear(positions[c.frame], c.position);
        ExpectNear(forwards[c.frame], c.forward, 1e-5f);
    }
}

TEST_F(CameraTest, TheCircularFlybyWrapsItsAngleOncePerFrame) {
    // 100 degrees a frame.
    OpenWith(SceneConfig("FPS=3\nCAMERA_FLYBY1_SPEED=300\n"));
    const double degrees[] = {0, 100, 200, 300, 40, 140};
    for (double a : degrees) {
        SCOPED_TRACE(a);
        app_->Flyby1();
        const double r = a * 3.1415927 / 180;
        const Vec3 expected(static_cast<float>(200 + 650 * std::cos(r)), 270,
                            static_cast<float>(400 + 650 * std::sin(r)));
        ExpectNear(camera_->GetCameraPosition(), expected);
        ExpectNear(camera_->GetForward(), glm::normalize(Vec3(200, 0, 400) - expected), 1e-5f);
    }
}

TEST_F(CameraTest, FollowingRidesWithTheModelAndItsHeading) {
    OpenWith();
    ModelNode* car = Box("car");
    auto* object = new TestObject("car", car);
    app_->GetObjects().Add(object);
    car->SetPosition(Vec3(50, 10, 50));
    car->SetRotationY(M_PI / 2);
    const CameraViewpoint behind(Vec3(0, 5, -10), Vec3(0, 0, 10));

    EXPECT_FALSE(camera_->Update(true, true, false));
    camera_->SetTarget(object, nullptr);
    EXPECT_FALSE(camera_->Update(true, true, false));
    camera_->SetTarget(object, &behind);
    EXPECT_EQ(camera_->GetTarget(), object);
    ASSERT_TRUE(camera_->Update(true, true, false));
    // Heading a quarter turn: the model's forward (+z) runs along world +x.
    ExpectNear(camera_->GetCameraPosition(), Vec3(40, 15, 50));
    ExpectNear(camera_->GetForward(), glm::normalize(Vec3(20, -5, 0)), 1e-5f);
    ExpectNear(camera_->GetTransform().GetRotation()[0], glm::normalize(Vec3(0, 0, -1)), 1e-5f);

    // With the model's up: a model rolled about its forward axis rolls the camera.
    car->SetTransform(
        engine::Transform(engine::RotationX(0.5f) * engine::RotationY(static_cast<float>(M_PI / 2)),
                          Vec3(50, 10, 50)));
    ASSERT_TRUE(camera_->Update(false, true, true));
    ExpectNear(camera_->GetCameraPosition(), Vec3(40, 15, 50));
    EXPECT_GT(std::abs(camera_->GetTransform().GetRotation()[1].z), 0.1f);

    camera_->SetTarget(nullptr, nullptr);
    EXPECT_FALSE(camera_->Update(true, true, false));
}

TEST_F(CameraTest, TheFrameDrivesTheCameraByItsMode) {
    OpenWith();
    ModelNode* car = Box("car");
    auto* object = new TestObject("car", car);
    app_->GetObjects().Add(object);
    car->SetPosition(Vec3(50, 10, 50));
    const CameraViewpoint above(Vec3(0, 20, 0), Vec3(0, 0, 1));

    // Mode 2 at start: the scripted flyby from its beginning; every object gets the camera
    // position after the camera has moved.
    Frame();
    ExpectNear(camera_->GetCameraPosition(), Vec3(75, 65, -100));
    EXPECT_EQ(object->lastCamera, camera_->GetCameraPosition());
    app_->SetCameraMode(1);
    Frame();
    ExpectNear(camera_->GetCameraPosition(), Vec3(850, 270, 400));

    // Mode 0 follows a target ...
    app_->SetCameraMode(0);
    camera_->SetTarget(object, &above);
    Hold(engine::kKeyUp);
    Frame();
    ExpectNear(camera_->GetCameraPosition(), Vec3(50, 30, 50));
    // ... and without one the keys drive it, unless the popup menu is shown.
    camera_->SetTarget(nullptr, nullptr);
    PopupMenu* menu = app_->OpenPopupMenu(app_->LoadFont("FONT", kDejaVu));
    menu->Show();
    Frame();
    ExpectNear(camera_->GetCameraPosition(), Vec3(50, 30, 50));
    menu->Hide();
    Frame();
    // Forward is nearly straight down, onto flat ground of raw 0: lifted over the clamped ground.
    EXPECT_NEAR(camera_->GetCameraPosition().y, 128.5f, 1e-4);
    EXPECT_EQ(object->lastCamera, camera_->GetCameraPosition());

    // Without the 3D view nothing moves.
    Hold(engine::kKeyUp, false);
    app_->SetCameraMode(2);
    app_->SetDraw3D(false);
    const Vec3 still = camera_->GetCameraPosition();
    Frame();
    EXPECT_EQ(camera_->GetCameraPosition(), still);
}

// A camera key is read at the first frame that needs it: a value out of its range, or a key that
// is missing, ends the program then, with its line, though the program started.
TEST_F(CameraTest, ACameraKeyOutOfRangeOrMissingEndsTheProgramAtItsFirstUse) {
    struct Case {
        std::string config;
        int mode;
        std::string line;
    };
    std::string noMoveSpeed = SceneConfig();
    const std::string moveSpeed = "CAMERA_SPEED_MOVE=1\n";
    noMoveSpeed.erase(noMoveSpeed.find(moveSpeed), moveSpeed.size());
    const std::string outOfRange = " out of range!";
    const Case cases[] = {
        {SceneConfig("CAMERA_FLYBY2_SPEED=-inf\n"), 2, "\"CAMERA_FLYBY2_SPEED\"" + outOfRange},
        {SceneConfig("CAMERA_FLYBY2_SPEED=-1e308\n"), 2, "\"CAMERA_FLYBY2_SPEED\"" + outOfRange},
        {SceneConfig("CAMERA_FLYBY1_SPEED=nan\n"), 1, "\"CAMERA_FLYBY1_SPEED\"" + outOfRange},
        {SceneConfig("CAMERA_SPEED_MOVE=1e39\n"), 0, "\"CAMERA_SPEED_MOVE\"" + outOfRange},
        {SceneConfig("CAMERA_SPEED_ROT=-inf\n"), 0, "\"CAMERA_SPEED_ROT\"" + outOfRange},
        // The box only once the camera has moved.
        {SceneConfig("CAMERA_XMIN=-inf\n"), 0, "\"CAMERA_XMIN\"" + outOfRange},
        {noMoveSpeed, 0, "\"CAMERA_SPEED_MOVE\" not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OpenWith(c.config);
        app_->SetCameraMode(c.mode);
        Hold(engine::kKeyUp);
        EXPECT_FATAL_EXIT_PRINTING(Frame(), "^\nError: Config parameter " + c.line + "\n\n$");
        TearDown();
        SetUp();
    }
}

} // namespace
