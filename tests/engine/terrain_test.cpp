/*
 * Tests the heightmap terrain. HeightFunction reads a picture's red channel as heights: it blends
 * the four nearest pixels and clamps coordinates to the picture. MakeTerrainMesh turns such a
 * picture into a mesh with one index group, texture frame and material slot per block. Heights
 * builds the pictures and the fixture builds one terrain, which the tests then check for vertex
 * heights, block rectangles and UVs, material loading by name, and the inputs the builder refuses.
 */
#include "engine/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/mesh.h"
#include "engine/scene.h"

namespace {

using engine::Vec3;

// A grey picture whose pixel (x, y) has the given raw height (red channel).
engine::Image Heights(int width, int height, const std::vector<int>& raw) {
    // Pixels are appended in row-major order, so raw must hold width * height values for the
    // picture to be complete.
    engine::Image image{width, height, {}};
    for (int value : raw)
        for (int c = 0; c < 4; ++c)
            image.rgba.push_back(static_cast<std::uint8_t>(c == 3 ? 255 : value));
    return image;
}

TEST(HeightFunction, IsBilinearBetweenPixelsAndClampedOffTheSquare) {
    // 3 x 2 pixels:  0 100 200
    //               50  50  250
    const engine::HeightFunction h(Heights(3, 2, {0, 100, 200, 50, 50, 250}));
    EXPECT_EQ(h.GetColumns(), 3);
    EXPECT_EQ(h.GetRows(), 2);
    // u and v run from 0 to 1 across the pixel centres. On 3 columns, u = 0.25 lies halfway
    // between 0 and 100, giving 50. Off the picture the coordinates clamp: u = -3 reads column 0,
    // and v = 7 reads row 1.
    const struct {
        float u, v, raw;
    } cases[] =
        {
            {0, 0, 0},          {0.5f, 0, 100},  {1, 0, 200},
            {0, 1, 50},         {1, 1, 250},     {0.25f, 0, 50},
            {0, 0.5f, 25},      {0.75f, 1, 150}, {0.25f, 0.5f, 50}, // (0 + 100 + 50 + 50) / 4
            {0.75f, 0.5f, 150},                                     // (100 + 200 + 50 + 250) / 4
            {-3, 0, 0},         {2, 0, 200},     {1.0001f, 1, 250},
            {0.5f, -0.5f, 100}, {0.5f, 7, 50},
        };
    for (const auto& c : cases)
        EXPECT_NEAR(h.GetHeight(c.u, c.v), c.raw, 1e-3) << c.u << ", " << c.v;
    // A NaN coordinate is expected to read as 0.
    EXPECT_EQ(h.GetHeight(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f);
}

TEST(HeightFunction, OnePixelAndEmptyPictures) {
    EXPECT_EQ(engine::HeightFunction(Heights(1, 1, {77})).GetHeight(0.3f, 0.9f), 77.0f);
    // With one column, u has no effect. v = 0.75 over 3 rows is position 1.5, halfway between 10
    // and 40, giving 25.
    const engine::HeightFunction column(Heights(1, 3, {0, 10, 40}));
    EXPECT_NEAR(column.GetHeight(0.8f, 0.75f), 25.0f, 1e-4);
    // An empty picture reads as height 0 everywhere.
    EXPECT_EQ(engine::HeightFunction(engine::Image{}).GetHeight(0.5f, 0.5f), 0.0f);
}

class TerrainMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 5 x 4 pixels of varied heights over a terrain of 3 x 2 blocks (x 3 * 10, z 2 * 20),
        // so block edges fall between pixel lines.
        std::vector<int> raw;
        // The values (i * 53) % 256 make neighbouring pixels differ. Pixel 4, the end of row 0, is
        // 212.
        for (int i = 0; i < 20; ++i)
            raw.push_back((i * 53) % 256);
        map_ = Heights(5, 4, raw);
        mesh_ = engine::MakeTerrainMesh("terrain", map_, top_left_, scale_, 3, 2, material_);
        ASSERT_TRUE(mesh_);
        ASSERT_TRUE(mesh_->GetTerrain());
    }

    engine::Image map_;
    const Vec3 top_left_{5, -2, 7};
    // The terrain spans 3 * 10 = 30 units along x and 2 * 20 = 40 along z from top_left_. Raw
    // heights are multiplied by 0.25 and added to y = -2.
    const Vec3 scale_{10, 0.25f, 20};
    std::shared_ptr<engine::Material> material_ =
        std::make_shared<engine::Material>("base", engine::Image{1, 1, {9, 9, 9, 255}});
    std::shared_ptr<engine::Mesh> mesh_;
};

TEST_F(TerrainMeshTest, KeepsItsStateFaithfully) {
    const engine::TerrainState& state = *mesh_->GetTerrain();
    EXPECT_EQ(state.GetTopLeft(), top_left_);
    EXPECT_EQ(state.GetScale(), scale_);
    EXPECT_EQ(state.GetBlocksX(), 3);
    EXPECT_EQ(state.GetBlocksZ(), 2);
    EXPECT_EQ(state.GetBlockCount(), 6);
    ASSERT_NE(state.GetHeightFunction(), nullptr);
    // (1, 0) is the top-right pixel, raw index 4.
    EXPECT_EQ(state.GetHeightFunction()->GetHeight(1, 0), (4 * 53) % 256);
    EXPECT_EQ(state.GetBlockMaterial(5), material_);
    // Any block index outside 0 to 5 has no material.
    EXPECT_EQ(state.GetBlockMaterial(6), nullptr);
    EXPECT_EQ(state.GetBlockMaterial(-1), nullptr);
    EXPECT_EQ(mesh_->GetName(), "terrain");
}

TEST_F(TerrainMeshTest, EveryVertexLiesOnTheHeightFunction) {
    const auto& g = *mesh_->GetGeometry();
    const engine::HeightFunction& h = *mesh_->GetTerrain()->GetHeightFunction();
    ASSERT_FALSE(g.GetPositions().empty());
    for (const Vec3& p : g.GetPositions()) {
        // This maps world x and z back to 0..1 over the 30 by 40 unit terrain, the same range
        // GetHeight takes.
        const float u = (p.x - top_left_.x) / 30.0f, v = (p.z - top_left_.z) / 40.0f;
        EXPECT_GE(u, -1e-6f);
        EXPECT_LE(u, 1 + 1e-6f);
        EXPECT_NEAR(p.y, top_left_.y + h.GetHeight(u, v) * scale_.y, 1e-4);
    }
    // Every pixel line is a vertex line, so the surface between vertices is flat per triangle
    // and the mid-points of the pixel grid lie exactly on it where the picture is flat.
    std::vector<float> xs;
    for (const Vec3& p : g.GetPositions())
        xs.push_back(p.x);
    // Five pixel columns over 30 units are 7.5 apart from x = 5: 5, 12.5, 20, 27.5 and 35. The
    // block edges at 15 and 25 fall between them.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(std::find_if(xs.begin(), xs.end(),
                               [&](float x) { return std::abs(x - (5 + 7.5f * i)) < 1e-4f; }),
                  xs.end())
            << "pixel column " << i;
}

TEST_F(TerrainMeshTest, BlockKCoversItsDocumentedRectangle) {
    const auto& g = *mesh_->GetGeometry();
    ASSERT_EQ(g.GetGroups().size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const auto& group = g.GetGroups()[k];
        ASSERT_GT(group.count, 0u);
        float lo_x = 1e9f, hi_x = -1e9f, lo_z = 1e9f, hi_z = -1e9f;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            const Vec3& p = g.GetPositions()[g.GetIndices()[i]];
            const engine::Vec2& uv = g.GetUvs()[g.GetIndices()[i]];
            lo_x = std::min(lo_x, p.x);
            hi_x = std::max(hi_x, p.x);
            lo_z = std::min(lo_z, p.z);
            hi_z = std::max(hi_z, p.z);
            // The block's texture runs from its own corner.
            EXPECT_NEAR(uv.x, (p.x - top_left_.x) / scale_.x - k % 3, 1e-4);
            EXPECT_NEAR(uv.y, (p.z - top_left_.z) / scale_.z - k / 3, 1e-4);
        }
        EXPECT_NEAR(lo_x, top_left_.x + (k % 3) * scale_.x, 1e-4) << "block " << k;
        EXPECT_NEAR(hi_x, top_left_.x + (k % 3 + 1) * scale_.x, 1e-4) << "block " << k;
        EXPECT_NEAR(lo_z, top_left_.z + (k / 3) * scale_.z, 1e-4) << "block " << k;
        EXPECT_NEAR(hi_z, top_left_.z + (k / 3 + 1) * scale_.z, 1e-4) << "block " << k;
    }
}

TEST_F(TerrainMeshTest, MaterialGroupGivesBlockKTheMaterialNamedForK) {
    engine::Scene scene;
    for (int k = 0; k < 6; ++k)
        scene.AddMaterial("TEXTURE_terrain" + std::to_string(k) + "_LOD2",
                          engine::Image{1, 1, {0, 0, 0, 255}});
    scene.AddMaterial("TEXTURE_terrain9_LOD2", engine::Image{1, 1, {0, 0, 0, 255}});
    engine::TerrainState& state = *mesh_->GetTerrain();
    std::vector<int> asked;
    const auto name = [&](int k) {
        asked.push_back(k);
        return "TEXTURE_terrain" + std::to_string(k) + "_LOD2";
    };
    // Each block from first to last is named through the callback. The return value is the number
    // of blocks that got a material.
    EXPECT_EQ(state.LoadMaterialGroup(scene, name, 0, 5), 6);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(state.GetBlockMaterial(k)->GetName(),
                  "TEXTURE_terrain" + std::to_string(k) + "_LOD2");

    // Out-of-range blocks are not asked for; a name without a material leaves the block alone.
    asked.clear();
    const auto level3 = [&](int k) {
        asked.push_back(k);
        return k == 2 ? std::string("TEXTURE_terrain9_LOD2") : "missing" + std::to_string(k);
    };
    // The range -4 to 40 is narrowed to blocks 0 to 5. Only block 2's name has a material, so the
    // call returns 1, and the other blocks keep their materials from the first call.
    EXPECT_EQ(state.LoadMaterialGroup(scene, level3, -4, 40), 1);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(state.GetBlockMaterial(2)->GetName(), "TEXTURE_terrain9_LOD2");
    EXPECT_EQ(state.GetBlockMaterial(3)->GetName(), "TEXTURE_terrain3_LOD2");
}

TEST(TerrainMesh, RefusesWhatItCannotBuild) {
    const engine::Image small = Heights(2, 2, {0, 0, 0, 0});
    // A negative block count is refused.
    EXPECT_FALSE(engine::MakeTerrainMesh("t", small, {}, {1, 1, 1}, -1, 2, nullptr));
    EXPECT_FALSE(engine::MakeTerrainMesh("t", small, {}, {1, 1, 1}, 2,
                                         engine::kMaxTerrainBlocks + 1, nullptr));
    // One pixel wider than kMaxHeightMapSide is refused.
    engine::Image huge{engine::kMaxHeightMapSide + 1, 1, {}};
    huge.rgba.assign(static_cast<std::size_t>(huge.width) * 4, 0);
    EXPECT_FALSE(engine::MakeTerrainMesh("t", huge, {}, {1, 1, 1}, 1, 1, nullptr));
    // No blocks: a terrain without ground, loaded for the caller to judge.
    auto empty = engine::MakeTerrainMesh("t", small, {}, {1, 1, 1}, 0, 3, nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetTerrain()->GetBlockCount(), 0);
    EXPECT_EQ(empty->GetGeometry()->GetTriangleCount(), 0u);
}

} // namespace
