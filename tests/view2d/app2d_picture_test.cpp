// The 2D program's picture on a real offscreen window of 1024 × 768 with the generated data set,
// read back: the background above and below the map, the map picture at the scroll position, a
// town centred where its SETPOS_2D put it, and the same after zooming in.
#include "base/globals.h"
#include "base/sprite_entry.h"
#include "engine/environment.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "tests/view2d/app2d_fixture.h"
#include "tests/view2d/map_frames.h"
#include "view2d/map_object.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using Rgb = std::array<int, 3>;

Rgb At(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

bool Near(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 2)
            return false;
    return true;
}

class App2DPictureTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        Open("", {"-video=opengl", "-mode=1024x768"});
    }
    engine::Image Picture() {
        app_->Idle();
        std::optional<engine::Image> picture =
            g_environment->Query<engine::Renderer>()->ReadPixels();
        EXPECT_TRUE(picture);
        return picture ? *picture : engine::Image{};
    }
    // The box of the pixels that differ from the map picture (drawn at the scroll position)
    // within the square of that half size around the point.
    std::array<int, 4> Differing(const engine::Image& picture, const engine::Image& map, int cx,
                                 int cy, int half) {
        std::array<int, 4> box{cx + half, cy + half, cx - half, cy - half};
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const int mx = x - app_->GetScrollX(), my = y - app_->GetScrollY();
                if (Near(At(picture, x, y), At(map, mx, my)))
                    continue;
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        return box;
    }
};

TEST_F(App2DPictureTest, TheMapStandsAtTheScrollAndATownWhereItsPositionPutIt) {
    ASSERT_EQ(app_->GetMapWidth(), 1024);
    ASSERT_EQ(app_->GetScrollY(), 128);
    const std::optional<engine::Image> map1 = engine::LoadImage("maps/map_1024_1x.png");
    const std::optional<engine::Image> map2 = engine::LoadImage("maps/map_1024_2x.png");
    ASSERT_TRUE(map1 && map2);
    ASSERT_EQ(map1->height, 512);

    // A town at X = 16384, Y = 40000: a quarter of the side down and 0.38965 across.
    for (const WireFrame& frame : {Create(3, "Harbour", "CITY", ""), SetPos(3, 16384, 40000)})
        app_->GetObjectTable().Enqueue(frame.data(), frame.size());
    engine::Image picture = Picture();
    const Rgb background{75, 96, 142};
    for (int x : {5, 300, 1000}) {
        EXPECT_TRUE(Near(At(picture, x, 100), background)) << x;
        EXPECT_TRUE(Near(At(picture, x, 700), background)) << x;
    }
    // The map picture at (0, 128), away from the town, the help bar and the logo.
    for (const auto& [x, y] : {std::pair(20, 140), std::pair(900, 600), std::pair(700, 300)})
        EXPECT_TRUE(Near(At(picture, x, y), At(*map1, x, y - 128))) << x << "," << y;
    const int cx = static_cast<int>(1024 * (1 - 40000 / 65535.0));
    const int cy = static_cast<int>(128 + 1024 * (0.5 - 16384 / 65535.0));
    const SpriteEntry& town = *app_->FindSprite("SPRITE_CITY_SMALL", true);
    std::array<int, 4> box = Differing(picture, *map1, cx, cy, 40);
    EXPECT_EQ(box[0], cx - town.GetWidth() / 2);
    EXPECT_EQ(box[1], cy - town.GetHeight() / 2);
    EXPECT_EQ(box[2], cx - town.GetWidth() / 2 + town.GetWidth() - 1);
    EXPECT_EQ(box[3], cy - town.GetHeight() / 2 + town.GetHeight() - 1);

    // Zoom 2: the medium sprite at the new place of the same map point, over the 2x picture.
    Key('x');
    picture = Picture();
    ASSERT_EQ(app_->GetZoom(), 2);
    const glm::vec2 screen = AsMapObject(*app_->GetObjectTable().GetObject(3)).GetScreenPosition();
    const int zx = static_cast<int>(screen.x), zy = static_cast<int>(screen.y);
    EXPECT_EQ(std::pair(app_->GetScrollX(), app_->GetScrollY()), std::pair(-512, -128));
    const SpriteEntry& medium = *app_->FindSprite("SPRITE_CITY_MEDIUM", true);
    box = Differing(picture, *map2, zx, zy, 60);
    EXPECT_EQ(box[0], zx - medium.GetWidth() / 2);
    EXPECT_EQ(box[1], zy - medium.GetHeight() / 2);
    EXPECT_EQ(box[2], zx - medium.GetWidth() / 2 + medium.GetWidth() - 1);
    EXPECT_EQ(box[3], zy - medium.GetHeight() / 2 + medium.GetHeight() - 1);
    for (const auto& [x, y] : {std::pair(20, 300), std::pair(900, 600)})
        EXPECT_TRUE(
            Near(At(picture, x, y), At(*map2, x - app_->GetScrollX(), y - app_->GetScrollY())))
            << x << "," << y;
}

} // namespace
