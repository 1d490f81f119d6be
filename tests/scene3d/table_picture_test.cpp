// The 3D processing seen on a real offscreen window: a car that a CREATE makes shows nowhere until
// its first position, and then stands at that point of the terrain.
#include "shell/follow_camera.h"
#include "tests/scene3d/table_fixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace {

using engine::Vec3;

class TablePicture : public TableFixture {
protected:
    void SetUp() override {
        options_ = {"-video=opengl", "-mode=320x240"};
        TableFixture::SetUp();
        app_->SetCameraMode(0);
    }
    // One whole frame (processing, camera, levels, view and overlay), then its pixels.
    engine::Image Frame() {
        app_->Idle();
        auto image = app_->GetRegistry()->Query<engine::Renderer>()->ReadPixels();
        EXPECT_TRUE(image);
        return image ? std::move(*image) : engine::Image();
    }
    static bool Same(const engine::Image& a, const engine::Image& b, int x, int y) {
        return std::equal(a.Pixel(x, y), a.Pixel(x, y) + 3, b.Pixel(x, y));
    }
};

TEST_F(TablePicture, ACarAppearsAtItsFirstPositionAndNotBefore) {
    // (200, 400) on the island, 800 deep: the wire's (16384, 32768).
    constexpr double kX = 200, kZ = 400;
    const auto ground = static_cast<float>(app_->TerrainHeight(kX, kZ));
    ASSERT_GT(ground, 134 * 0.15) << "the car must stand on land";
    FollowCamera& camera = *app_->GetFollowCamera();
    camera.SetTarget(nullptr, nullptr);
    camera.SetCameraPosition(Vec3(kX, ground + 4, kZ - 9));
    camera.LookAt(Vec3(kX, ground + 0.5f, kZ), Vec3(0, 1, 0));
    const engine::Image terrain = Frame();

    Enqueue(Create(1, "Car"));
    const engine::Image created = Frame();
    Enqueue(SetPos(1, 16384, 32768));
    const engine::Image placed = Frame();

    float centre[2];
    ASSERT_TRUE(app_->ProjectToScreen(Vec3(kX, ground + 0.5f, kZ), centre));
    int differing = 0, far = 0;
    for (int y = 0; y < terrain.height; ++y)
        for (int x = 0; x < terrain.width; ++x) {
            EXPECT_TRUE(Same(created, terrain, x, y))
                << "before its position, at " << x << ", " << y;
            if (Same(placed, terrain, x, y))
                continue;
            ++differing;
            if (std::abs(x - centre[0]) > 120 || std::abs(y - centre[1]) > 90)
                ++far;
        }
    EXPECT_GT(differing, 400) << "the car covers a good part of the picture";
    EXPECT_EQ(far, 0) << "every pixel of the car lies around its point";
    EXPECT_FALSE(Same(placed, terrain, static_cast<int>(centre[0]), static_cast<int>(centre[1])));
}

} // namespace
