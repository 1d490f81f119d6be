#include "engine/sector.h"
#include "tests/shell/data_folder_fixture.h"

#include <algorithm>

namespace {

using engine::Vec2;
using engine::Vec3;

class GeneratedMapPicture : public DataFolderFixture {};

// The generated map drawn from its camera 0 on a real offscreen window: wherever a pixel shows
// the terrain, it shows sea (blue above red and green) where the height map has sea (raw
// heights up to 128) and land where it has land. Pixels near the coast are left out.
TEST_F(GeneratedMapPicture, LandAndSeaShowWhereTheHeightMapSays) {
    TestApp& app = OpenGeneratedMap({"-video=opengl", "-mode=320x240"});
    app.SetCameraMode(0);
    // One frame: the terrain takes its level's textures and the view is drawn.
    app.Idle();
    auto picture = app.GetRegistry()->Query<engine::Renderer>()->ReadPixels();
    ASSERT_TRUE(picture);
    FollowCamera& camera = *app.GetFollowCamera();
    const engine::Sector& sector = *app.GetCurrentSector();
    const int width = app.GetScreenWidth(), height = app.GetScreenHeight();
    int sea = 0, land = 0, wrong = 0;
    for (int y = 4; y < height; y += 8)
        for (int x = 4; x < width; x += 8) {
            const Vec2 screen(static_cast<float>(x) + 0.5f, static_cast<float>(height - y) - 0.5f);
            const Vec3 far = camera.CameraToWorld(camera.InvPerspective(screen, 5000.0f));
            const auto hit = sector.HitBeam(camera.GetCameraPosition(), far);
            if (!hit || hit->mesh->GetName() != "terrain")
                continue;
            const double raw = app.TerrainHeight(hit->point.x, hit->point.z) / 0.15;
            const std::uint8_t* p = picture->Pixel(x, y);
            const bool blue = p[2] > std::max(p[0], p[1]) + 10;
            if (raw <= 124) {
                ++sea;
                wrong += blue ? 0 : 1;
            } else if (raw > 134) {
                ++land;
                wrong += blue ? 1 : 0;
            }
        }
    EXPECT_GT(sea, 50);
    EXPECT_GT(land, 50);
    EXPECT_LE(wrong, (sea + land) / 50) << sea << " sea, " << land << " land samples";
}

} // namespace
