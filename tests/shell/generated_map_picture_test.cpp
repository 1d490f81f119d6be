#include "engine/mesh.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "tests/shell/data_folder_fixture.h"

#include <algorithm>
#include <vector>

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

// Low over the edge between the first two columns of blocks, looking along it into the distance,
// where the patches on its two sides are drawn at different levels: in every column of the
// picture, below the first pixel of ground, the sky shows nowhere, so no crack opens between the
// patches.
TEST_F(GeneratedMapPicture, NoSkyShowsThroughTheGroundAlongABlockEdge) {
    TestApp& app = OpenGeneratedMap({"-video=opengl", "-mode=640x480"});
    app.SetCameraMode(0);
    FollowCamera& camera = *app.GetFollowCamera();
    camera.SetCameraPosition(Vec3(100, 36, 120));
    camera.LookAlong(Vec3(0, -0.12f, 1), Vec3(0, 1, 0));
    app.Idle();
    auto picture = app.GetRegistry()->Query<engine::Renderer>()->ReadPixels();
    ASSERT_TRUE(picture);

    // The levels the renderer chose, for the same camera: along the edge, some patch on one side
    // is at another level than its neighbour on the other side.
    const engine::TerrainLevels& levels =
        app.GetCurrentSector()->FindMesh("terrain")->GetTerrain()->GetLevels();
    engine::Camera eye(app.GetScreenWidth(), app.GetScreenHeight());
    eye.GetTransform() = camera.GetTransform();
    std::vector<engine::TerrainPatchChoice> choices;
    levels.Choose(eye, engine::Transform(), choices);
    int differing = 0;
    for (int p = 0; p < levels.GetPatchCount(); ++p) {
        const int east = levels.GetNeighbour(p, engine::kEdgeEast);
        if (east >= 0 && levels.GetHigh(p).x == 100.0f && choices[p].visible &&
            choices[p].level != choices[east].level)
            ++differing;
    }
    EXPECT_GT(differing, 0);

    const auto sky = [&](int x, int y) {
        const std::uint8_t* p = picture->Pixel(x, y);
        return std::abs(p[0] - 150) <= 1 && std::abs(p[1] - 186) <= 1 && std::abs(p[2] - 226) <= 1;
    };
    int holes = 0;
    for (int x = 0; x < picture->width; ++x) {
        int y = 0;
        while (y < picture->height && sky(x, y))
            ++y;
        ASSERT_GT(y, 0) << "sky at the top of column " << x;
        ASSERT_LT(y, picture->height) << "ground at the bottom of column " << x;
        for (; y < picture->height; ++y)
            holes += sky(x, y) ? 1 : 0;
    }
    EXPECT_EQ(holes, 0);
}

} // namespace
