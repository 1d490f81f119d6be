#include "engine/clock.h"
#include "engine/mesh.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "shell/flyby_paths.h"
#include "tests/shell/data_folder_fixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;

class GeneratedMapPicture : public DataFolderFixture {};

// Whether the pixel has the generated map's sky colour.
bool IsSky(const engine::Image& picture, int x, int y) {
    const std::uint8_t* p = picture.Pixel(x, y);
    return std::abs(p[0] - 150) <= 1 && std::abs(p[1] - 186) <= 1 && std::abs(p[2] - 226) <= 1;
}

// The row of each column's first pixel that is not the sky, where its ground or sea begins.
std::vector<int> GroundTops(const engine::Image& picture) {
    std::vector<int> tops;
    for (int x = 0; x < picture.width; ++x) {
        int y = 0;
        while (y < picture.height && IsSky(picture, x, y))
            ++y;
        tops.push_back(y);
    }
    return tops;
}

// The pixels of the sky's colour below their column's first pixel of ground or sea: the sky
// seen through a gap between triangles.
int SkyBelowTheGround(const engine::Image& picture) {
    const std::vector<int> tops = GroundTops(picture);
    int holes = 0;
    for (int x = 0; x < picture.width; ++x)
        for (int y = tops[x]; y < picture.height; ++y)
            holes += IsSky(picture, x, y) ? 1 : 0;
    return holes;
}

// The levels the renderer chooses for the camera's view of the generated map's terrain.
std::vector<engine::TerrainPatchChoice> ChosenLevels(TestApp& app) {
    const engine::TerrainLevels& levels =
        app.GetCurrentSector()->FindMesh("terrain")->GetTerrain()->GetLevels();
    engine::Camera eye(app.GetScreenWidth(), app.GetScreenHeight());
    eye.GetTransform() = app.GetFollowCamera()->GetTransform();
    std::vector<engine::TerrainPatchChoice> choices;
    levels.Choose(eye, engine::Transform(), choices);
    return choices;
}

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
    const std::vector<engine::TerrainPatchChoice> choices = ChosenLevels(app);
    int differing = 0;
    for (int p = 0; p < levels.GetPatchCount(); ++p) {
        const int east = levels.GetNeighbour(p, engine::kEdgeEast);
        if (east >= 0 && levels.GetHigh(p).x == 100.0f && choices[p].visible &&
            choices[p].level != choices[east].level)
            ++differing;
    }
    EXPECT_GT(differing, 0);

    const std::vector<int> tops = GroundTops(*picture);
    for (int x = 0; x < picture->width; ++x) {
        ASSERT_GT(tops[x], 0) << "sky at the top of column " << x;
        ASSERT_LT(tops[x], picture->height) << "ground at the bottom of column " << x;
    }
    EXPECT_EQ(SkyBelowTheGround(*picture), 0);
}

// The sea ring meets the terrain's rim on its four sides, seen near and far in the program's
// window size: along both flybys, and low over the rim where its patches, which have relief there,
// are drawn at the finer levels. Across these views the rim shows at every level of detail, and
// in no view does the sky show below the first pixel of ground or sea in its column.
TEST_F(GeneratedMapPicture, NoSkyShowsWhereTheSeaMeetsTheTerrainAtAnyLevelOfDetail) {
    TestApp& app = OpenGeneratedMap({"-video=opengl", "-mode=1024x768"});
    app.SetCameraMode(0);
    std::vector<FlybyPose> poses;
    for (double t = kScriptedFlybyStart; t < kScriptedFlybyEnd; t += 25)
        poses.push_back(ScriptedFlybyPose(t));
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const Vec3 at = CircularFlybyPosition(degrees);
        poses.push_back({at, Vec3(200, 0, 400) - at});
    }
    // Outside the north-west corner looking along the west rim; inside the corner looking out
    // over it; outside the east rim looking along it.
    poses.push_back({Vec3(-12, 28, -10), Vec3(0.1f, -0.15f, 1)});
    poses.push_back({Vec3(30, 30, 30), Vec3(-1, -0.3f, -0.2f)});
    poses.push_back({Vec3(410, 30, 640), Vec3(-0.1f, -0.15f, 1)});

    FollowCamera& camera = *app.GetFollowCamera();
    const engine::TerrainLevels& levels =
        app.GetCurrentSector()->FindMesh("terrain")->GetTerrain()->GetLevels();
    const auto clock = g_environment->Query<engine::VirtualClock>();
    std::set<int> rimLevels;
    std::string holed;
    for (const FlybyPose& pose : poses) {
        camera.SetCameraPosition(pose.position);
        camera.LookAlong(pose.direction, Vec3(0, 1, 0));
        // The clock moves on as the run loop moves it, so the frame limiter holds no frame back.
        clock->Advance();
        app.Idle();
        auto picture = app.GetRegistry()->Query<engine::Renderer>()->ReadPixels();
        ASSERT_TRUE(picture);
        const std::vector<engine::TerrainPatchChoice> choices = ChosenLevels(app);
        for (int p = 0; p < levels.GetPatchCount(); ++p)
            for (const engine::TerrainEdge edge :
                 {engine::kEdgeNorth, engine::kEdgeSouth, engine::kEdgeWest, engine::kEdgeEast})
                if (choices[p].visible && levels.GetNeighbour(p, edge) < 0)
                    rimLevels.insert(choices[p].level);
        if (const int holes = SkyBelowTheGround(*picture); holes > 0)
            holed += " " + std::to_string(holes) + " from (" + std::to_string(pose.position.x) +
                     ", " + std::to_string(pose.position.y) + ", " +
                     std::to_string(pose.position.z) + ")";
    }
    EXPECT_EQ(rimLevels.size(), static_cast<std::size_t>(engine::kTerrainLevels));
    EXPECT_EQ(holed, "") << "sky pixels below the ground";
}

} // namespace
