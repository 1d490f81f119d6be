#include "engine/canvas.h"
#include "engine/mesh_factory.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/startup.h"
#include "engine/terrain.h"
#include "engine/view.h"
#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Vec3;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

engine::Image Solid(int width, int height, const std::function<Rgb(int x, int y)>& colour) {
    engine::Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            image.rgba.insert(image.rgba.end(),
                              {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        }
    return image;
}

// A terrain of 2 x 2 blocks of 50 x 50 with a square hill 30 high in its middle (raw 200 over
// x and z 40 to 60), each block its own colour; block 0's picture is red in its top half (the
// rows at the block's low z) and blue in its bottom half.
class ScenePicture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* args[] = {"prog", "-video=opengl", "-mode=320x240"};
        env_ = std::make_unique<engine::Environment>(3, args);
        ASSERT_TRUE(engine::RequestPlugins(*env_, {engine::kPluginVideo}));
        ASSERT_TRUE(engine::OpenApplication(*env_));
        renderer_ = env_->Query<engine::Renderer>();
        ASSERT_TRUE(renderer_ && renderer_->HasPixels());

        scene_.SetSkyColour(Vec3(0.0f, 0.0f, 0.5f));
        auto sector = scene_.CreateSector("world");
        scene_.AddMaterial("block0", Solid(16, 16, [](int, int y) {
                               return y < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
                           }));
        scene_.AddMaterial("block1", Solid(4, 4, [](int, int) { return Rgb{0, 255, 0}; }));
        scene_.AddMaterial("block2", Solid(4, 4, [](int, int) { return Rgb{255, 255, 0}; }));
        scene_.AddMaterial("block3", Solid(4, 4, [](int, int) { return Rgb{255, 255, 255}; }));
        // 101 x 101 pixels: one per world unit.
        const engine::Image heights = Solid(101, 101, [](int x, int y) {
            const bool hill = x >= 40 && x <= 60 && y >= 40 && y <= 60;
            return hill ? Rgb{200, 200, 200} : Rgb{0, 0, 0};
        });
        auto terrain = engine::MakeTerrainMesh("terrain", heights, {0, 0, 0}, {50, 0.15f, 50}, 2, 2,
                                               scene_.FindMaterial("block3"));
        ASSERT_TRUE(terrain);
        terrain->GetTerrain()->LoadMaterialGroup(
            scene_, [](int k) { return "block" + std::to_string(k); }, 0, 3);
        sector->AddMesh(terrain);

        view_ = std::make_unique<engine::View>(scene_, kWidth, kHeight);
        view_->GetCamera().SetSector(sector);
    }
    void TearDown() override {
        view_.reset();
        renderer_.reset();
        env_.reset();
    }

    engine::Camera& Camera() { return view_->GetCamera(); }

    void Draw() {
        renderer_->DrawView(*view_);
        auto image = renderer_->ReadPixels();
        ASSERT_TRUE(image);
        frame_ = std::move(*image);
    }
    // The pixel (x, y), y from the top.
    Rgb At(int x, int y) const {
        const auto* p = frame_.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // The pixel where a world point lands.
    Rgb AtWorld(const Vec3& point) {
        const auto s = Camera().Perspective(Camera().WorldToCamera(point));
        EXPECT_TRUE(s.has_value());
        if (!s)
            return {-1, -1, -1};
        return At(static_cast<int>(s->x), kHeight - 1 - static_cast<int>(s->y));
    }

    std::unique_ptr<engine::Environment> env_;
    std::shared_ptr<engine::Renderer> renderer_;
    engine::Scene scene_;
    std::unique_ptr<engine::View> view_;
    engine::Image frame_;
};

bool IsSky(Rgb c) {
    return c.r < 10 && c.g < 10 && c.b > 110 && c.b < 145;
}
bool Reddish(Rgb c) {
    return c.r > 150 && c.g < 40 && c.b < 40;
}
bool Bluish(Rgb c) {
    return c.b > 150 && c.r < 40 && c.g < 40;
}
bool Greenish(Rgb c) {
    return c.g > 150 && c.r < 40 && c.b < 40;
}
bool Yellowish(Rgb c) {
    return c.r > 150 && c.g > 150 && c.b < 40;
}
bool Whitish(Rgb c) {
    return c.r > 150 && c.g > 150 && c.b > 150;
}

TEST_F(ScenePicture, TopDownViewShowsEachBlockWhereItsNumberSays) {
    // High above the middle looking down, +x to the right and +z up on the screen.
    Camera().SetPosition({50, 200, 50});
    Camera().LookAt({0, -1, 0}, {0, 0, 1});
    Draw();
    // Block k covers x from (k mod 2) * 50 and z from (k div 2) * 50.
    EXPECT_TRUE(Reddish(AtWorld({10, 0, 10}))) << "block 0, its picture's top rows";
    EXPECT_TRUE(Bluish(AtWorld({10, 0, 40}))) << "block 0, its picture's bottom rows";
    EXPECT_TRUE(Greenish(AtWorld({90, 0, 10}))) << "block 1";
    EXPECT_TRUE(Yellowish(AtWorld({10, 0, 90}))) << "block 2";
    EXPECT_TRUE(Whitish(AtWorld({90, 0, 90}))) << "block 3";
    // On screen: block 0 at the bottom left, block 3 at the top right, sky around.
    EXPECT_TRUE(Reddish(At(160 - 40, 120 + 40)));
    EXPECT_TRUE(Whitish(At(160 + 40, 120 - 40)));
    EXPECT_TRUE(IsSky(At(5, 5)));
    EXPECT_TRUE(IsSky(At(160 + 60, 120)));
    EXPECT_FALSE(IsSky(At(160 + 40, 120)));
}

TEST_F(ScenePicture, LowViewShowsTheHillAgainstTheSky) {
    // From the west at the hill's foot, looking east along the ground.
    Camera().SetPosition({-60, 12, 50});
    Camera().LookAt({1, 0, 0}, {0, 1, 0});
    Draw();
    // The hill's top edge (y = 30 at x = 40) seen from here: land just below, sky just above.
    const auto top = Camera().Perspective(Camera().WorldToCamera({40, 30, 50}));
    ASSERT_TRUE(top);
    const int x = static_cast<int>(top->x), y = kHeight - 1 - static_cast<int>(top->y);
    EXPECT_FALSE(IsSky(At(x, y + 3)));
    EXPECT_TRUE(IsSky(At(x, y - 3)));
    // Beside the hill (z = 20, flat ground) the horizon lies at the camera's own height.
    EXPECT_TRUE(IsSky(AtWorld({100, 14, 5})));
    EXPECT_FALSE(IsSky(AtWorld({100, 0, 5})));
}

TEST_F(ScenePicture, MeshesAreDrawnTintedAndHiddenOnesNot) {
    Camera().SetPosition({50, 200, 50});
    Camera().LookAt({0, -1, 0}, {0, 0, 1});
    auto sector = scene_.FindSector("world");
    const engine::MeshFactory cube = fixtures::Cube(4.0f);
    auto tinted = sector->CreateMesh(cube, "tinted", {75, 10, 25});
    tinted->SetColour({1, 0, 1});
    // The same factory again: its own place and colour.
    auto twin = sector->CreateMesh(cube, "twin", {25, 10, 25});
    twin->SetColour({0, 1, 1});
    auto hidden = sector->CreateMesh(cube, "hidden", {25, 10, 75});
    hidden->SetColour({0, 0, 0});
    hidden->SetFlags(engine::kMeshInvisible, engine::kMeshInvisible);
    // A child of a hidden parent is not drawn either.
    auto parent = sector->CreateMesh(cube, "parent", {75, 10, 75});
    parent->SetFlags(engine::kMeshInvisible, engine::kMeshInvisible);
    auto child = sector->CreateMesh(cube, "parent>child");
    parent->AddChild(child);
    child->SetColour({0, 0, 0});
    Draw();
    const Rgb top = AtWorld({75, 14, 25});
    EXPECT_GT(top.r, 150);
    EXPECT_LT(top.g, 40);
    EXPECT_GT(top.b, 150);
    EXPECT_TRUE(Greenish(AtWorld({75, 0, 35}))) << "beside the cube";
    const Rgb twin_top = AtWorld({25, 14, 25});
    EXPECT_LT(twin_top.r, 40);
    EXPECT_GT(twin_top.g, 150);
    EXPECT_GT(twin_top.b, 150);
    EXPECT_TRUE(Yellowish(AtWorld({25, 14, 75})));
    EXPECT_TRUE(Whitish(AtWorld({75, 14, 75})));
}

} // namespace
