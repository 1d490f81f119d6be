/*
 * Checks the camera's projection and placement. Perspective maps camera-space points to pixels
 * around the screen centre with a fixed focal length and y growing upward, InvPerspective maps a
 * pixel back at a given depth, and CameraToWorld and WorldToCamera follow SetPosition, LookAt,
 * Move and the two kinds of rotation.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

// Compares vectors one component at a time, tagging each failure with its axis so that the
// drifting coordinate is named.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(Camera, PerspectiveUsesTheFixedFocalLengthWithYUp) {
    const Camera camera(1000, 600);
    const float f = camera.GetFocalLength();
    // With a 1000 x 600 screen the focal length is 600, so a point with x = z lands f pixels right
    // of the centre (500, 300), and y = z / 4 lands f / 4 above it.
    EXPECT_FLOAT_EQ(f, 600.0f);
    const struct {
        Vec3 point;
        Vec2 screen;
    } cases[] = {
        {{0, 0, 5}, {500, 300}},
        {{2, 0, 2}, {500 + f, 300}},
        {{0, 1, 4}, {500, 300 + f / 4}}, // above the axis is higher on the screen
        {{-3, -1.5f, 3}, {500 - f, 300 - f / 2}},
    };
    for (const auto& c : cases) {
        const auto s = camera.Perspective(c.point);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->x, c.screen.x, 1e-3);
        EXPECT_NEAR(s->y, c.screen.y, 1e-3);
    }
}

TEST(Camera, PerspectiveRefusesPointsNotInFront) {
    const Camera camera(640, 480);
    EXPECT_FALSE(camera.Perspective({1, 1, 0}).has_value());
    EXPECT_FALSE(camera.Perspective({0, 0, -0.001f}).has_value());
    EXPECT_FALSE(camera.Perspective({0, 0, -100}).has_value());
    // Any positive depth, however small, is accepted; zero and negative depths are refused.
    EXPECT_TRUE(camera.Perspective({0, 0, 1e-6f}).has_value());
}

TEST(Camera, InversePerspectiveUndoesThePerspective) {
    const Camera camera(1024, 768);
    for (const Vec3& p :
         {Vec3(0, 0, 1), Vec3(3, -2, 7), Vec3(-150, 80, 900), Vec3(0.1f, 0.2f, 0.3f)}) {
        const auto s = camera.Perspective(p);
        ASSERT_TRUE(s.has_value());
        // The tolerance grows with depth, because a small error on screen becomes z times larger
        // once unprojected at depth z.
        ExpectNear(camera.InvPerspective(*s, p.z), p, 1e-3f * p.z);
    }
    // The screen centre at any depth lies on the camera's axis.
    ExpectNear(camera.InvPerspective({512, 384}, 50000), {0, 0, 50000});
}

TEST(Camera, CameraAndWorldSpacesAgree) {
    Camera camera(800, 600);
    camera.SetPosition({-150, 300, 400});
    camera.LookAt({0.8f, -0.55f, 0}, {0, 1, 0});
    ExpectNear(camera.CameraToWorld({0, 0, 0}), {-150, 300, 400});
    ExpectNear(camera.GetForward(), camera.CameraToWorld({0, 0, 1}) - camera.GetPosition());
    for (const Vec3& p : {Vec3(200, 0, 400), Vec3(0, 0, 0), Vec3(-7, 33, 1e3f)})
        ExpectNear(camera.CameraToWorld(camera.WorldToCamera(p)), p, 1e-3f);
    // A point straight ahead projects onto the screen centre.
    const auto s = camera.Perspective(
        camera.WorldToCamera(camera.GetPosition() + 10.0f * camera.GetForward()));
    ASSERT_TRUE(s.has_value());
    EXPECT_NEAR(s->x, 400, 1e-3);
    EXPECT_NEAR(s->y, 300, 1e-3);
}

TEST(Camera, MovesAndTurnsInItsOwnAndTheWorldsAxes) {
    Camera camera(640, 480);
    camera.SetPosition({1, 2, 3});
    camera.LookAt({1, 0, 0}, {0, 1, 0});
    camera.Move({0, 0, 2}); // forward along the world's +x
    ExpectNear(camera.GetPosition(), {3, 2, 3});
    camera.Move({1, 0, 0}); // to the camera's right, the world's -z
    ExpectNear(camera.GetPosition(), {3, 2, 2});

    Camera look_up(640, 480);
    // Turning 0.3 about -x lifts the forward direction; sin 0.3 is about 0.296, just above the
    // 0.25 bound, and a turn in place leaves the position at the origin.
    look_up.RotateThis({-1, 0, 0}, 0.3f);
    EXPECT_GT(look_up.GetForward().y, 0.25f);
    ExpectNear(look_up.GetPosition(), {0, 0, 0});

    Camera turn_left(640, 480);
    // RotateOther turns about a world axis: about -y the forward direction swings toward -x and
    // stays level.
    turn_left.RotateOther({0, -1, 0}, 0.3f);
    EXPECT_LT(turn_left.GetForward().x, -0.25f);
    EXPECT_NEAR(turn_left.GetForward().y, 0.0f, 1e-6);
}

} // namespace
