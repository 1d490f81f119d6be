#include "engine/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Mat3;
using engine::Transform;
using engine::Vec3;

constexpr float kHalfPi = 1.57079632679f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

void ExpectNear(const Mat3& actual, const Mat3& expected, float tolerance = 1e-5f) {
    for (int c = 0; c < 3; ++c)
        ExpectNear(actual[c], expected[c], tolerance);
}

// The one sign convention: a quarter turn about x takes +y to +z, about y takes +z to +x, about
// z takes +x to +y.
TEST(Rotation, QuarterTurnsFollowTheDocumentedConvention) {
    struct Case {
        Mat3 rotation;
        Vec3 from, to;
    } cases[] = {
        {engine::RotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {engine::RotationX(kHalfPi), {0, 0, 1}, {0, -1, 0}},
        {engine::RotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {engine::RotationY(kHalfPi), {1, 0, 0}, {0, 0, -1}},
        {engine::RotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {engine::RotationZ(kHalfPi), {0, 1, 0}, {-1, 0, 0}},
        {engine::RotationZ(-kHalfPi), {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(c.rotation * c.from, c.to);
}

TEST(Rotation, AboutAnyAxisAgreesWithTheAxisRotations) {
    for (float angle : {0.3f, -1.2f, 2.9f}) {
        ExpectNear(engine::Rotation({1, 0, 0}, angle), engine::RotationX(angle));
        ExpectNear(engine::Rotation({0, 5, 0}, angle), engine::RotationY(angle));
        ExpectNear(engine::Rotation({0, 0, 0.5f}, angle), engine::RotationZ(angle));
        ExpectNear(engine::Rotation({0, -1, 0}, angle), engine::RotationY(-angle));
    }
    ExpectNear(engine::Rotation({0, 0, 0}, 1.0f), Mat3(1.0f));
    // A turn about the diagonal permutes the axes: x -> y -> z -> x.
    ExpectNear(engine::Rotation({1, 1, 1}, 2.0943951f) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(Transform, MapsBetweenItsSpacesBothWays) {
    const Transform t(engine::RotationY(0.7f) * engine::RotationX(-0.4f), {3, -2, 5});
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-40, 0.5f, 7)})
        ExpectNear(t.OtherToThis(t.ThisToOther(p)), p, 1e-4f);
    ExpectNear(t.ThisToOther({0, 0, 0}), {3, -2, 5});
}

TEST(Transform, CompositionPlacesAChildInTheParentsFrame) {
    const Transform parent(engine::RotationY(kHalfPi), {10, 0, 0});
    const Transform child(Mat3(1.0f), {0, 0, 2});
    // The child sits 2 ahead of the parent; the parent faces +x, so the child is at x = 12.
    ExpectNear((parent * child).ThisToOther({0, 0, 0}), {12, 0, 0});
    ExpectNear((parent * child).ThisToOther({0, 0, 1}), {13, 0, 0});
}

TEST(Transform, RotateOtherAppliesAfterAndRotateThisBefore) {
    Transform t(engine::RotationX(kHalfPi), {1, 2, 3});
    t.RotateOther(engine::RotationY(kHalfPi));
    // x first takes +z to -y; y then leaves -y alone.
    ExpectNear(t.GetRotation() * Vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(t.GetOrigin(), {1, 2, 3});

    Transform u(engine::RotationX(kHalfPi), {1, 2, 3});
    u.RotateThis({0, 1, 0}, kHalfPi);
    // y (in the transform's own space) first takes +z to +x; x then leaves +x alone.
    ExpectNear(u.GetRotation() * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(u.GetOrigin(), {1, 2, 3});
}

TEST(Transform, LookAtBuildsAnOrthonormalFrame) {
    Transform t({}, {4, 5, 6});
    t.LookAt({1, 0, 0}, {0, 1, 0});
    // Looking along +x is a right turn by a quarter about y: the right side is then -z.
    ExpectNear(t.GetRotation(), engine::RotationY(kHalfPi));
    ExpectNear(t.GetOrigin(), {4, 5, 6});

    t.LookAt({0.8f, -0.55f, 0}, {0, 1, 0});
    const Mat3& r = t.GetRotation();
    ExpectNear(r[2], Vec3(0.8f, -0.55f, 0) / std::sqrt(0.8f * 0.8f + 0.55f * 0.55f));
    EXPECT_GT(r[1].y, 0.0f);         // up stays on up's side
    EXPECT_NEAR(r[0].y, 0.0f, 1e-6); // no roll
    EXPECT_NEAR(glm::determinant(r), 1.0f, 1e-5);
}

TEST(Transform, LookAtDegenerateInputs) {
    Transform t(engine::RotationY(0.5f), {});
    const Mat3 before = t.GetRotation();
    t.LookAt({0, 0, 0}, {0, 1, 0});
    ExpectNear(t.GetRotation(), before);

    t.LookAt({0, -1, 0}, {0, 1, 0}); // straight down, up parallel to it
    ExpectNear(t.GetRotation()[2], {0, -1, 0});
    EXPECT_NEAR(glm::determinant(t.GetRotation()), 1.0f, 1e-5);
    ExpectNear(t.GetRotation()[0], before[0]); // the sideways axis is kept
}

TEST(Transform, ManySmallTurnsStayOrthonormal) {
    Transform t;
    for (int i = 0; i < 20000; ++i) {
        t.RotateOther({0, 1, 0}, 0.0137f);
        t.RotateThis({1, 0, 0}, -0.0071f);
    }
    const Mat3& r = t.GetRotation();
    EXPECT_NEAR(glm::determinant(r), 1.0f, 1e-5);
    EXPECT_NEAR(glm::dot(r[0], r[1]), 0.0f, 1e-5);
    EXPECT_NEAR(glm::dot(r[1], r[2]), 0.0f, 1e-5);
    EXPECT_NEAR(glm::length(r[2]), 1.0f, 1e-5);
}

} // namespace
