/*
 * Tests LoadMap, which reads a JSON map into a Scene: sky colour, materials from picture files,
 * sectors, a terrain built from a height map, meshes from model files and camera positions. The
 * fixture writes the pictures and the model into a temporary directory and keeps each top-level
 * part as text. Map can then build a map with parts swapped or left out. A load first clears the
 * scene; a broken map fails with an error and leaves the scene empty, while odd but readable
 * values are kept as given.
 */
#include "engine/map_loader.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/scene.h"
#include "engine/terrain.h"
#include "scene_fixtures.h"

namespace {

using engine::Vec3;

class MapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Height map 3 x 2: raw heights 0, 128, 255 / 10, 20, 30.
        const int raw[2][3] = {{0, 128, 255}, {10, 20, 30}};
        // Grey pixels carry each raw height in all three channels; raw[y][x] makes row 0 the top
        // row.
        fixtures::WritePng(dir_ / "height.png", 3, 2, [&](int x, int y) {
            const auto v = static_cast<std::uint8_t>(raw[y][x]);
            return fixtures::Rgba{v, v, v, 255};
        });
        fixtures::WritePng(dir_ / "grass.png", 4, 4, [](int, int) {
            return fixtures::Rgba{0, 200, 0, 255};
        });
        // A square of two triangles beside the terrain.
        fixtures::WriteText(dir_ / "sea.obj", "v -50 0 -50\nv -10 0 -50\nv -10 0 -10\n"
                                              "v -50 0 -10\nf 1 2 3\nf 1 3 4\n");
        // Each value is a complete "key": value member, so Map only joins them with commas inside
        // braces.
        parts_ = {
            {"sky", R"("sky": [51, 102, 255])"},
            {"materials", R"("materials": [ { "name": "grass", "texture": ")" + dir_ / "grass.png" +
                              R"(" }, { "name": "sand", "texture": ")" + dir_ / "grass.png" +
                              R"(" } ])"},
            {"sectors", R"("sectors": [ { "name": "sky" }, { "name": "land" } ])"},
            {"terrain", R"("terrain": { "name": "terrain", "sector": "land", "heightmap": ")" +
                            dir_ / "height.png" +
                            R"(", "topleft": [0, 0, 0], "scale": [100, 0.15, 100],
                              "blocks": [4, 8], "material": "grass" })"},
            {"meshes", R"("meshes": [ { "name": "sea", "sector": "land", "model": ")" +
                           dir_ / "sea.obj" + R"(", "material": "sand" } ])"},
            {"cameras", R"("cameras": [
                { "name": "overview", "sector": "sky", "position": [-150, 300, 400],
                  "forward": [0.8, -0.55, 0], "up": [0, 1, 0] },
                { "sector": "land", "position": [1, 2, 3], "forward": [0, 0, 1], "up": [0, 1, 0] } ])"},
        };
    }

    // The map with some parts replaced (an empty text leaves the part out).
    std::string Map(const std::map<std::string, std::string>& changes = {}) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, part] : parts_) {
            auto it = changes.find(key);
            const std::string& chosen = it == changes.end() ? part : it->second;
            // An empty replacement drops the part. first chooses the separator, so no comma comes
            // before the first part kept, even when earlier parts were dropped.
            if (chosen.empty())
                continue;
            text += (first ? "\n" : ",\n") + chosen;
            first = false;
        }
        return text + "\n}\n";
    }

    // Rewrites map.json each time and clears error_, so a test sees only this load's error.
    bool Load(const std::string& text) {
        fixtures::WriteText(dir_ / "map.json", text);
        error_.clear();
        return engine::LoadMap(scene_, dir_ / "map.json", error_);
    }

    fixtures::TempDir dir_;
    // A std::map, so Map writes the parts in key order (cameras, materials, meshes, sectors, sky,
    // terrain), with cameras and materials ahead of the sectors they name; LoadMap therefore
    // cannot depend on the order of keys in the text.
    std::map<std::string, std::string> parts_;
    engine::Scene scene_;
    std::string error_;
};

TEST_F(MapLoaderTest, LoadsEveryPartOfAMap) {
    ASSERT_TRUE(Load(Map())) << error_;
    // The sky's bytes become fractions of 255: 51/255 = 0.2, 102/255 = 0.4, 255/255 = 1.0.
    EXPECT_NEAR(scene_.GetSkyColour().r, 0.2f, 1e-6);
    EXPECT_NEAR(scene_.GetSkyColour().g, 0.4f, 1e-6);
    EXPECT_NEAR(scene_.GetSkyColour().b, 1.0f, 1e-6);
    ASSERT_NE(scene_.FindMaterial("grass"), nullptr);
    EXPECT_EQ(scene_.FindMaterial("grass")->GetPicture().width, 4);
    ASSERT_NE(scene_.FindMaterial("sand"), nullptr);
    ASSERT_EQ(scene_.GetSectors().size(), 2u);
    EXPECT_EQ(scene_.GetSectors()[0]->GetName(), "sky");
    EXPECT_EQ(scene_.GetSectors()[1]->GetName(), "land");

    // The terrain is a mesh named by the terrain's "name", and only its own sector has it.
    EXPECT_EQ(scene_.GetSectors()[0]->FindMesh("terrain"), nullptr);
    const auto terrain = scene_.GetSectors()[1]->FindMesh("terrain");
    ASSERT_NE(terrain, nullptr);
    const engine::TerrainState* state = terrain->GetTerrain();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetTopLeft(), Vec3(0, 0, 0));
    // The scale is kept as given, including the small y of 0.15.
    EXPECT_EQ(state->GetScale(), Vec3(100, 0.15f, 100));
    EXPECT_EQ(state->GetBlocksX(), 4);
    EXPECT_EQ(state->GetBlocksZ(), 8);
    // These two points fit coordinates from 0 to 1 across the picture: x 0.5 over three columns is
    // column 1 of row 0, raw 128, and (1, 1) is the last column of the last row, 30. The heights
    // come back as raw pixel values, without the 0.15 scale.
    EXPECT_EQ(state->GetHeightFunction()->GetHeight(0.5f, 0), 128.0f);
    EXPECT_EQ(state->GetHeightFunction()->GetHeight(1, 1), 30.0f);
    // Block 31 is the last of 4 x 8 = 32 blocks, and it too has the terrain's material.
    EXPECT_EQ(state->GetBlockMaterial(31), scene_.FindMaterial("grass"));

    const auto sea = scene_.GetSectors()[1]->FindMesh("sea");
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->GetGeometry()->GetTriangleCount(), 2u);
    EXPECT_EQ(sea->GetGeometry()->GetPositions()[2], Vec3(-10, 0, -10));
    // The mesh keeps the model's own coordinates (the third corner is still (-10, 0, -10)), placed
    // at position zero.
    EXPECT_EQ(sea->GetPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(sea->GetMaterial(), scene_.FindMaterial("sand"));
    EXPECT_EQ(sea->GetTerrain(), nullptr);

    const auto& cameras = scene_.GetCameraPositions();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].name, "overview");
    EXPECT_EQ(cameras[0].sector, "sky");
    EXPECT_EQ(cameras[0].position, Vec3(-150, 300, 400));
    EXPECT_EQ(cameras[0].forward, Vec3(0.8f, -0.55f, 0));
    EXPECT_EQ(cameras[0].up, Vec3(0, 1, 0));
    // A camera without a name gets an empty one.
    EXPECT_EQ(cameras[1].name, "");
    EXPECT_EQ(cameras[1].sector, "land");
}

TEST_F(MapLoaderTest, ClearsTheSceneFirst) {
    // Leftovers of each kind a map fills, to show that LoadMap removes them even when the new map
    // has no cameras.
    scene_.CreateSector("old");
    scene_.AddMaterial("old", engine::Image{1, 1, {0, 0, 0, 0}});
    scene_.AddCameraPosition({});
    ASSERT_TRUE(Load(Map({{"cameras", ""}}))) << error_;
    EXPECT_EQ(scene_.FindSector("old"), nullptr);
    EXPECT_EQ(scene_.FindMaterial("old"), nullptr);
    EXPECT_TRUE(scene_.GetCameraPositions().empty());
}

TEST_F(MapLoaderTest, OptionalPartsMayBeMissing) {
    ASSERT_TRUE(Load(Map({{"terrain", ""}, {"meshes", ""}}))) << error_;
    for (const auto& sector : scene_.GetSectors())
        EXPECT_EQ(sector->FindMesh("terrain"), nullptr);
    // Without terrain or meshes, the cameras still load.
    EXPECT_EQ(scene_.GetCameraPositions().size(), 2u);

    EXPECT_EQ(scene_.FindSector("land")->FindMesh("sea"), nullptr);

    ASSERT_TRUE(Load(Map({{"sky", ""}, {"cameras", ""}}))) << error_;
    EXPECT_TRUE(scene_.GetCameraPositions().empty());
    // A map without a sky leaves the colour at zero.
    EXPECT_EQ(scene_.GetSkyColour(), Vec3(0, 0, 0));
    ASSERT_NE(scene_.FindSector("land")->FindMesh("terrain"), nullptr);

    std::string no_material = parts_["terrain"];
    const std::string material_part = R"(, "material": "grass")";
    // Cuts the material key out of the terrain part, leaving the rest of it valid JSON.
    no_material.replace(no_material.find(material_part), material_part.size(), "");
    ASSERT_TRUE(Load(Map({{"terrain", no_material}}))) << error_;
    // With no terrain material, blocks have none.
    EXPECT_EQ(scene_.FindSector("land")->FindMesh("terrain")->GetTerrain()->GetBlockMaterial(0),
              nullptr);

    // A mesh with no material, placed in a sector other than the terrain's.
    ASSERT_TRUE(Load(Map({{"meshes", R"("meshes": [ { "name": "sea", "sector": "sky", "model": ")" +
                                         dir_ / "sea.obj" + R"(" } ])"}})))
        << error_;
    ASSERT_NE(scene_.FindSector("sky")->FindMesh("sea"), nullptr);
    EXPECT_EQ(scene_.FindSector("sky")->FindMesh("sea")->GetMaterial(), nullptr);
}

// A zero x scale and a tiny offset load as given; LoadMap does not reject them.
TEST_F(MapLoaderTest, KeepsValuesTheCallerMustJudge) {
    std::string odd = parts_["terrain"];
    // 9 and 16 are the lengths of the replaced texts "[0, 0, 0]" and "[100, 0.15, 100]".
    odd.replace(odd.find("[0, 0, 0]"), 9, "[0, 0, 0.0001]");
    odd.replace(odd.find("[100, 0.15, 100]"), 16, "[0, 0.15, 100]");
    ASSERT_TRUE(Load(Map({{"terrain", odd}}))) << error_;
    const auto* state = scene_.FindSector("land")->FindMesh("terrain")->GetTerrain();
    EXPECT_EQ(state->GetTopLeft(), Vec3(0, 0, 0.0001f));
    EXPECT_EQ(state->GetScale().x, 0.0f);
}

TEST_F(MapLoaderTest, RefusesBrokenMapsAndLeavesTheSceneEmpty) {
    // Each helper swaps one substring of a stored part; every case below names text that the part
    // contains, so find succeeds.
    auto mesh_with = [&](const std::string& from, const std::string& to) {
        std::string m = parts_["meshes"];
        m.replace(m.find(from), from.size(), to);
        return m;
    };
    auto terrain_with = [&](const std::string& from, const std::string& to) {
        std::string t = parts_["terrain"];
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each case breaks one thing: JSON syntax, the root's shape, a value's type or range, a file
    // that cannot be read, or a name that refers to nothing defined.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"bad JSON", Map() + "}"},
        {"truncated", Map().substr(0, 200)},
        {"not an object", "[1, 2, 3]"},
        {"empty file", ""},
        {"sky too bright", Map({{"sky", R"("sky": [0, 0, 300])"}})},
        {"sky not numbers", Map({{"sky", R"("sky": "blue")"}})},
        {"texture missing",
         Map({{"materials", R"("materials": [ { "name": "x", "texture": "/no/such.png" } ])"}})},
        {"material without texture", Map({{"materials", R"("materials": [ { "name": "x" } ])"}})},
        {"sectors not a list", Map({{"sectors", R"("sectors": { "name": "land" })"}})},
        {"terrain in unknown sector",
         Map({{"terrain", terrain_with(R"("sector": "land")", R"("sector": "sea")")}})},
        {"height map missing", Map({{"terrain", terrain_with("height.png", "nothing.png")}})},
        {"scale not numbers",
         Map({{"terrain", terrain_with("[100, 0.15, 100]", R"(["a", 1, 2])")}})},
        {"scale too short", Map({{"terrain", terrain_with("[100, 0.15, 100]", "[100, 0.15]")}})},
        {"scale beyond float",
         Map({{"terrain", terrain_with("[100, 0.15, 100]", "[1e39, 0.15, 100]")}})},
        {"blocks fractional", Map({{"terrain", terrain_with("[4, 8]", "[4.5, 8]")}})},
        {"blocks negative", Map({{"terrain", terrain_with("[4, 8]", "[4, -8]")}})},
        {"blocks too many", Map({{"terrain", terrain_with("[4, 8]", "[4, 100000]")}})},
        {"unknown terrain material", Map({{"terrain", terrain_with(R"("grass")", R"("rock")")}})},
        {"meshes not a list", Map({{"meshes", R"("meshes": { "name": "sea" })"}})},
        {"mesh without model", Map({{"meshes", mesh_with(R"("model")", R"("file")")}})},
        {"model missing", Map({{"meshes", mesh_with("sea.obj", "nothing.obj")}})},
        {"mesh in unknown sector",
         Map({{"meshes", mesh_with(R"("sector": "land")", R"("sector": "sea")")}})},
        {"unknown mesh material", Map({{"meshes", mesh_with(R"("sand")", R"("rock")")}})},
        {"camera in unknown sector",
         Map({{"cameras",
               R"("cameras": [ { "sector": "sea", "position": [0,0,0], "forward": [0,0,1], "up": [0,1,0] } ])"}})},
        {"camera without up",
         Map({{"cameras",
               R"("cameras": [ { "sector": "land", "position": [0,0,0], "forward": [0,0,1] } ])"}})},
        {"camera name not text",
         Map({{"cameras",
               R"("cameras": [ { "name": 7, "sector": "land", "position": [0,0,0], "forward": [0,0,1], "up": [0,1,0] } ])"}})},
    };
    for (const auto& c : cases) {
        // A sector is added before each try, so an empty scene afterwards shows that the failed
        // load cleared it, not that nothing was there.
        scene_.CreateSector("before");
        EXPECT_FALSE(Load(c.text)) << c.what;
        EXPECT_FALSE(error_.empty()) << c.what;
        EXPECT_TRUE(scene_.GetSectors().empty()) << c.what;
        // grass would exist if materials had loaded before the failure; it must not remain.
        EXPECT_EQ(scene_.FindMaterial("grass"), nullptr) << c.what;
        EXPECT_TRUE(scene_.GetCameraPositions().empty()) << c.what;
    }
    // A missing file fails too, and the error names the file.
    EXPECT_FALSE(engine::LoadMap(scene_, dir_ / "absent.json", error_));
    EXPECT_NE(error_.find("absent.json"), std::string::npos);
}

} // namespace
