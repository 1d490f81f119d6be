/*
 * Tests ModelNode's placement on fixture terrain and the application's height lookups. Headings
 * are wrapped into one turn at single precision. Models tilt to follow a slope along either axis,
 * unless tilt is off or the calculation step is zero or less. Heights beyond the terrain come from
 * its edge, while the clamped lookup returns a fixed floor height off the terrain and lifts low
 * ground up to that floor.
 */
#include "shell/model_node.h"
#include "tests/shell/scene_fixture.h"

#include <cmath>

namespace {

using engine::Mat3;
using engine::Vec3;

// Terrain 100 × 100 world units (one block), height scale 0.2: raw heights run linearly from 0
// to 255 along the chosen axis, so the ground rises by 255 × 0.2 / 100 = 0.51 per world unit.
constexpr double kSlope = 0.51;

FixtureMap Slope(char axis) {
    FixtureMap map;
    map.scale = "[100, 0.2, 100]";
    map.raw = [axis](int i, int j) {
        // For any axis other than 'x' or 'z', along is 0 and the map is flat at raw height 0.
        const int along = axis == 'x' ? i : axis == 'z' ? j : 0;
        return static_cast<std::uint8_t>(along * 255);
    };
    return map;
}

// Compares every entry, indexed column first, to within 1e-5.
void ExpectRotation(const Mat3& actual, const Mat3& expected) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5) << "column " << c << " row " << r;
}

class PlacementTest : public SceneFixture {
protected:
    // Opens the scene on the map and places a box at (50, 50), the middle of the single 100 × 100
    // block.
    ModelNode* PlaceOn(const FixtureMap& map, double heading, bool tilt,
                       const std::string& config = SceneConfig()) {
        EXPECT_TRUE(Open(map, config));
        ModelNode* model = Box("model");
        model->PlaceOnTerrain(50, 50, heading, tilt);
        return model;
    }
};

TEST_F(PlacementTest, TheHeadingIsStoredWrappedIntoOneTurnOfSinglePrecision) {
    ASSERT_TRUE(Open());
    ModelNode* model = Box("model");
    const struct {
        double heading, stored;
    } cases[] = {
        {-0.1, 6.183185482025147},
        {6.2831854820251465, 0.0},
        {20.0, 1.1504435539245605},
        {-7.0, 5.566370964050293},
        {1.0, 1.0},
    };
    // Both placement calls must store the same wrapped value. For example, 20 rad minus three
    // turns gives about 1.1504, and a turn already at float precision wraps to 0.
    for (const auto& c : cases) {
        model->PlaceOnTerrain(10, 10, c.heading, false);
        EXPECT_DOUBLE_EQ(model->GetHeading(), c.stored) << c.heading;
        model->PlaceOnTerrainClamped(10, 10, c.heading, false);
        EXPECT_DOUBLE_EQ(model->GetHeading(), c.stored) << c.heading;
    }
    // Headings no loop could wrap in time, or at all, still end up in range.
    for (double heading : {1e300, -1e300, double(NAN), double(INFINITY)}) {
        model->PlaceOnTerrain(10, 10, heading, false);
        EXPECT_GE(model->GetHeading(), 0.0);
        EXPECT_LT(model->GetHeading(), ModelNode::kFullTurn);
    }
}

TEST_F(PlacementTest, OnFlatTerrainATiltedModelStandsUpright) {
    FixtureMap flat;
    flat.raw = [](int, int) { return 100; };
    // With the fixture's default scale, raw height 100 puts the ground at y = 100. With no slope,
    // the rotation is the heading alone.
    ModelNode* model = PlaceOn(flat, 0.7, true);
    EXPECT_EQ(model->GetPosition(), Vec3(50, 100, 50));
    ExpectRotation(model->GetTransform().GetRotation(), engine::RotationY(0.7f));
}

TEST_F(PlacementTest, ASlopeAlongXTurnsTheModelAboutZSoItsRightSideRises) {
    ModelNode* model = PlaceOn(Slope('x'), 0.0, true);
    // The tilt is atan(0.51), about 27 degrees about Z.
    ExpectRotation(model->GetTransform().GetRotation(),
                   engine::RotationZ(static_cast<float>(std::atan(kSlope))));
    // The model's +x axis climbs with the ground.
    const Vec3 right = model->GetTransform().GetRotation()[0];
    EXPECT_NEAR(right.y / right.x, kSlope, 1e-4);
    // The ground height at x = 50 is 50 × 0.51 = 25.5.
    EXPECT_NEAR(model->GetPosition().y, 50 * kSlope, 1e-4);
}

TEST_F(PlacementTest, ASlopeAlongZTurnsTheModelAboutXSoItsFrontRises) {
    ModelNode* model = PlaceOn(Slope('z'), 1.0, true);
    // The tilt about X is negative and multiplies the heading's Y rotation from the left.
    ExpectRotation(model->GetTransform().GetRotation(),
                   engine::RotationX(static_cast<float>(-std::atan(kSlope))) *
                       engine::RotationY(1.0f));
    // Placing again at heading 0 lines the front axis with z, so its rise per unit of z can be
    // checked against the slope.
    model->PlaceOnTerrain(50, 50, 0.0, true);
    const Vec3 forward = model->GetTransform().GetRotation()[2];
    EXPECT_NEAR(forward.y / forward.z, kSlope, 1e-4);
}

TEST_F(PlacementTest, WithoutTiltOnlyTheHeadingTurnsTheModel) {
    ModelNode* model = PlaceOn(Slope('x'), 2.0, false);
    ExpectRotation(model->GetTransform().GetRotation(), engine::RotationY(2.0f));
    // The mean of the four samples at x = 49 and 51.
    EXPECT_NEAR(model->GetPosition().y, 50 * kSlope, 1e-4);
}

TEST_F(PlacementTest, AStepOfZeroOrLessLeavesTheTiltOut) {
    for (const char* step : {"TERR_CALC_STEP=0\n", "TERR_CALC_STEP=-2\n"}) {
        ModelNode* model = PlaceOn(Slope('x'), 0.5, true, SceneConfig(step));
        ExpectRotation(model->GetTransform().GetRotation(), engine::RotationY(0.5f));
        const Vec3 p = model->GetPosition();
        EXPECT_TRUE(std::isfinite(p.y)) << step;
        // TearDown and SetUp give each step value a fresh scene for Open.
        TearDown();
        SetUp();
    }
}

TEST_F(PlacementTest, HeightsOffTheTerrainComeFromItsEdge) {
    // Raw 50 along the left column, 200 along the right one; height scale 0.5.
    FixtureMap map;
    map.scale = "[100, 0.5, 100]";
    map.raw = [](int i, int) { return i == 0 ? 50 : 200; };
    ASSERT_TRUE(Open(map));
    // Height scale 0.5 turns raw 50 into 25 and raw 200 into 100, and x = 50 lies halfway between
    // them, at 62.5. Points beyond x = 100, before x = 0, or far out in z take the nearest edge's
    // height.
    EXPECT_DOUBLE_EQ(app_->TerrainHeight(0, 30), 25.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeight(100, 30), 100.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeight(150, 30), 100.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeight(-50, -30), 25.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeight(50, 1e9), 62.5);

    // Clamped: u = 1 is on the terrain; 1.0001 is off it; raw heights below 128 count as 128.
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(100, 30), 100.0);
    // Off the terrain, the clamped lookup gives 128 × 0.5 = 64, and a NaN coordinate is treated
    // the same way.
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(100.01, 30), 64.0);
    // These two points are on the terrain but interpolate to 47.5 and 25, both under the floor of
    // 64.
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(30, 100), 64.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(0, 0), 64.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(-0.01, 50), 64.0);
    EXPECT_DOUBLE_EQ(app_->TerrainHeightClamped(50, NAN), 64.0);
}

TEST_F(PlacementTest, AModelAtTheEdgeStandsOnTheEdgeHeights) {
    FixtureMap map = Slope('x');
    ASSERT_TRUE(Open(map));
    ModelNode* model = Box("model");
    model->PlaceOnTerrain(100, 50, 0, true);
    // Two samples at x = 99 and two off the terrain, taken at its edge x = 100.
    EXPECT_NEAR(model->GetPosition().y, (99 + 100) * 0.5 * kSlope, 1e-4);
    model->PlaceOnTerrainClamped(100, 50, 0, false);
    // Clamped: 99 × 0.51 is raw 252.45, above 128; off the terrain 128 × 0.2.
    EXPECT_NEAR(model->GetPosition().y, (99 * kSlope + 128 * 0.2) * 0.5, 1e-4);
}

} // namespace
