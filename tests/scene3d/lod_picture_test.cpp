/*
 * Renders a followed car in a real offscreen OpenGL window of 320 by 240 and checks the pixels.
 * The car must draw only around its projected centre, vanish completely when hidden, and, when its
 * range radius is set, draw a circle whose 32 corners lie on the terrain. The leader line must run
 * from the window anchor to the car. Frame runs one app_->Idle pass and reads back the renderer's
 * pixels, and pixel comparisons use the first three bytes of each pixel. Screen projects a world
 * point through the application's current camera and returns nothing when the projection fails.
 */
#include "shell/follow_camera.h"
#include "tests/scene3d/lod_fixture.h"

#include <cmath>
#include <optional>

namespace {

using engine::Vec3;

// A car on the generated map seen on a real offscreen window from its own viewpoint.
class LODPicture : public LODFixture {
protected:
    void SetUp() override {
        // These are assigned before the base SetUp, so the setup runs with the video and mode
        // options.
        options_ = {"-video=opengl", "-mode=320x240"};
        LODFixture::SetUp();
        app_->SetCameraMode(0);
    }
    // A car standing on the island's land, followed from its viewpoint 0 behind and above it.
    LODMesh* FollowedCar() {
        LODMesh* car = MakeCar("car", 1, {40, 100, 250});
        // The car stands at kX, kZ, which the first picture test checks is land.
        car->GetCurrentModel()->PlaceOnTerrain(kX, kZ, 0.0, true);
        // Viewpoint 0 sits 4 units up and 9 units back, aimed half a unit above the car. That is
        // about 9.85 units away, well inside the first threshold of 40, so the car stays at level
        // 0.
        car->SetViewpoint(0, std::make_unique<CameraViewpoint>(Vec3(0, 4, -9), Vec3(0, 0.5f, 0)));
        app_->GetFollowCamera()->SetTarget(car, car->FirstViewpoint());
        return car;
    }
    // One frame (camera, levels, view and overlay), then its pixels.
    engine::Image Frame() {
        app_->Idle();
        auto image = app_->GetRegistry()->Query<engine::Renderer>()->ReadPixels();
        EXPECT_TRUE(image);
        // If the read fails, the failure is recorded and an empty image is returned, so the test
        // keeps going.
        return image ? std::move(*image) : engine::Image();
    }
    static bool Same(const engine::Image& a, const engine::Image& b, int x, int y) {
        // Compares only the first three bytes at each pixel, the red, green and blue values the
        // magenta checks also read.
        return std::equal(a.Pixel(x, y), a.Pixel(x, y) + 3, b.Pixel(x, y));
    }
    // The pixel of a world point, or nothing behind the camera.
    std::optional<std::array<int, 2>> Screen(const Vec3& point) const {
        float screen[2];
        if (!app_->ProjectToScreen(point, screen))
            return std::nullopt;
        // The projected coordinates are truncated to whole pixels.
        return std::array<int, 2>{static_cast<int>(screen[0]), static_cast<int>(screen[1])};
    }

    // Land, well above the sea.
    static constexpr double kX = 200;
    static constexpr double kZ = 400;
};

TEST_F(LODPicture, ACarShowsAroundItsProjectionAndHiddenLeavesTheTerrainAlone) {
    ASSERT_GT(app_->TerrainHeight(kX, kZ), 134 * 0.15) << "the car must stand on land";
    LODMesh* car = FollowedCar();
    const engine::Image shown = Frame();
    ASSERT_EQ(car->GetLevel(), 0) << "seen from 10 units away";
    const auto centre = Screen(car->GetCurrentModel()->GetPosition() + Vec3(0, 0.5f, 0));
    ASSERT_TRUE(centre);

    car->Hide();
    // Three frames are taken: the car shown, the car hidden, and the car released, which leaves
    // the terrain alone.
    const engine::Image hidden = Frame();
    // The camera stays where the car's viewpoint put it.
    app_->GetFollowCamera()->SetTarget(nullptr, nullptr);
    car->Release();
    const engine::Image terrain = Frame();

    int differing = 0, far = 0;
    for (int y = 0; y < terrain.height; ++y)
        for (int x = 0; x < terrain.width; ++x) {
            // The hidden frame must match the terrain-only frame at every pixel.
            EXPECT_TRUE(Same(hidden, terrain, x, y)) << "hidden car at " << x << ", " << y;
            if (Same(shown, terrain, x, y))
                continue;
            ++differing;
            // A differing pixel more than 120 columns or 90 rows from the car's centre counts as
            // far. That box is 240 by 180 pixels of the 320 by 240 picture.
            if (std::abs(x - (*centre)[0]) > 120 || std::abs(y - (*centre)[1]) > 90)
                ++far;
        }
    EXPECT_GT(differing, 400) << "the car covers a good part of the picture";
    EXPECT_EQ(far, 0) << "every pixel of the car lies around its projection";
    // The projected centre itself must be covered by the car.
    EXPECT_FALSE(Same(shown, terrain, (*centre)[0], (*centre)[1]));
}

TEST_F(LODPicture, TheRangeCircleHas32ChordsOnTheGroundAndNoneAtRadius0OrHidden) {
    LODMesh* car = FollowedCar();
    const int magenta = app_->FindRGB(255, 0, 255);
    // The overlay captures `car` and `magenta` by reference, and both live for the rest of the
    // test.
    app_->overlay = [&](TestApp&) { car->DrawRadius(magenta); };
    const auto isMagenta = [](const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    };
    const auto count = [&](const engine::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += isMagenta(image, x, y) ? 1 : 0;
        return n;
    };

    // With the default radius of 0, nothing magenta is drawn.
    EXPECT_EQ(count(Frame()), 0) << "radius 0";
    constexpr double kRadius = 6.0;
    car->SetRadius(kRadius);
    const engine::Image circle = Frame();
    EXPECT_GT(count(circle), 100);
    // Every corner of the 32 chords that lies on the picture is drawn, on the ground.
    const Vec3 at = car->GetCurrentModel()->GetPosition();
    int corners = 0;
    for (int k = 0; k < 32; ++k) {
        // Corner k lies at the angle k times 2π/32. For example, k = 8 gives π/2, so x = at.x and
        // z = at.z + 6.
        const double angle = k * 2 * M_PI / 32;
        const double x = at.x + kRadius * std::cos(angle), z = at.z + kRadius * std::sin(angle);
        const auto pixel =
            Screen(Vec3(static_cast<float>(x), static_cast<float>(app_->TerrainHeightClamped(x, z)),
                        static_cast<float>(z)));
        // Skips corners that fall off the picture or on its outer one-pixel border, so the 3 by 3
        // search stays inside the image.
        if (!pixel || (*pixel)[0] < 1 || (*pixel)[1] < 1 || (*pixel)[0] >= circle.width - 1 ||
            (*pixel)[1] >= circle.height - 1)
            continue;
        ++corners;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near = near || isMagenta(circle, (*pixel)[0] + dx, (*pixel)[1] + dy);
        EXPECT_TRUE(near) << "corner " << k << " at " << (*pixel)[0] << ", " << (*pixel)[1];
    }
    // More than half of the 32 corners must have been on screen and checked.
    EXPECT_GT(corners, 16);

    car->Hide();
    // Hiding the car removes the circle as well.
    EXPECT_EQ(count(Frame()), 0) << "hidden";
}

TEST_F(LODPicture, TheLeaderLineRunsFromTheWindowAnchorDownToTheCar) {
    LODMesh* car = FollowedCar();
    // The window anchor is set 3 units above the car, so the line runs down from there to the car.
    car->SetWindowAnchor(Vec3(0, 3, 0));
    const int magenta = app_->FindRGB(255, 0, 255);
    app_->overlay = [&](TestApp&) { car->DrawLeaderLine(magenta); };
    const engine::Image picture = Frame();
    const Vec3 from = car->GetAnchorPosition();
    const Vec3 to = car->GetCurrentModel()->GetPosition();
    int points = 0;
    // Samples five interior points of the segment, skipping the ends, and looks for magenta within
    // one pixel of each.
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        const auto pixel = Screen(from + (to - from) * t);
        // An ASSERT is used because the pixel is indexed below.
        ASSERT_TRUE(pixel);
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint8_t* p = picture.Pixel((*pixel)[0] + dx, (*pixel)[1] + dy);
                near = near || (p[0] == 255 && p[1] == 0 && p[2] == 255);
            }
        points += near ? 1 : 0;
    }
    // All five samples must lie on the drawn line.
    EXPECT_EQ(points, 5);
}

} // namespace
