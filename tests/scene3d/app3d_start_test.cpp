// The 3D application's start on the generated data set: its resources, the town houses of the
// scenery, the map picture of the screen's width, and its end.
#include "base/app_config.h"
#include "base/globals.h"
#include "base/material_entry.h"
#include "overlay/popup_menu.h"
#include "overlay/text_window.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/town_house_table.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace {

class App3DStartTest : public App3DFixture {};

TEST_F(App3DStartTest, ResourcesLoadInTheirStepsAndTheMenuStartsHidden) {
    std::string printed;
    printed = CaptureStdout([&] { Open(); });
    EXPECT_NE(printed.find("Loading fonts ... Done.\nLoading bitmaps ... Done.\n"
                           "Loading textures ... Done.\nCreating houses ... Done.\n"),
              std::string::npos)
        << printed;
    for (const char* font : {"FONT_MENU_REGULAR", "FONT_WINDOW_REGULAR", "FONT_WINDOW_BOLD"})
        EXPECT_NE(app_->FindFont(font, false), nullptr) << font;
    // Car 1's cabin materials drop the digit after CAR; car 2's keep their keys' names.
    for (const char* material :
         {"TEXTURE_CAR_KABINA_TEXTURE01_LOD1", "TEXTURE_CAR_KABINA_TEXTURE25_LOD4",
          "TEXTURE_CAR2_SKELET_TEXTURE01_LOD1", "TEXTURE_CAR2_SKELET_TEXTURE25_LOD4"})
        EXPECT_NE(app_->FindMaterial(material, false), nullptr) << material;
    EXPECT_EQ(app_->FindMaterial("TEXTURE_CAR1_KABINA_TEXTURE01_LOD1", false), nullptr);
    EXPECT_NE(app_->GetLogo(), nullptr);
    ASSERT_NE(app_->GetPopupMenu(), nullptr);
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_EQ(app_->GetHelpWindow()->GetName(), "HelpWindow");
    EXPECT_EQ(app_->GetHelpWindow()->GetLineCount(), 22);
    // The 3D program opens in the scripted flyby, with the 3D view on.
    EXPECT_EQ(app_->GetCameraMode(), 2);
}

TEST_F(App3DStartTest, TheMapPictureFollowsTheScreensWidth) {
    struct Case {
        const char* mode;
        int pictureWidth;
    };
    const Case cases[] = {{"-mode=799x600", 640},
                          {"-mode=800x600", 800},
                          {"-mode=1023x768", 800},
                          {"-mode=1024x768", 1024}};
    for (const Case& c : cases) {
        Open("", {"-video=null", c.mode});
        ASSERT_NE(app_->GetMapPicture(), nullptr) << c.mode;
        EXPECT_EQ(app_->GetMapPicture()->GetWidth(), c.pictureWidth) << c.mode;
        EXPECT_EQ(app_->FindSprite("SPRITE_MAP", false), app_->GetMapPicture()) << c.mode;
        Close();
    }
}

TEST_F(App3DStartTest, TheHousesStandFirstInTableOrderOnTheTerrain) {
    Open();
    const std::vector<std::string> names = ObjectNames();
    ASSERT_EQ(names.size(), kTownHouses.size());
    int i = 0;
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object), ++i) {
        const TownHouse& row = kTownHouses[static_cast<std::size_t>(i)];
        SCOPED_TRACE(row.name);
        auto* house = static_cast<LODMesh*>(object);
        EXPECT_EQ(house->GetName(), row.name);
        EXPECT_EQ(house->GetId(), -1);
        EXPECT_EQ(house->GetKind(), DisplayedObject::kScenery);
        EXPECT_TRUE(house->IsVisible());
        const ModelNode* model = house->GetCurrentModel();
        EXPECT_EQ(model->GetName(), std::string(row.name) + "_LOD1");
        const engine::Vec3 p = model->GetPosition();
        EXPECT_NEAR(p.x, row.x, 1e-3);
        EXPECT_NEAR(p.z, row.z, 1e-3);
        // On the ground around the point, upright, turned by the heading (kept within a turn).
        EXPECT_NEAR(p.y, app_->TerrainHeight(row.x, row.z), 0.5);
        EXPECT_NEAR(model->GetHeading(), std::fmod(row.heading, 2 * std::numbers::pi), 1e-5);
        const engine::Vec3 up = model->GetTransform().ThisToOtherDirection(engine::Vec3(0, 1, 0));
        EXPECT_NEAR(up.y, 1.0f, 1e-5);
    }
    // The table's house types: 12 of type 1, 9 of type 2, 18 of type 3, 4 of each other.
    int types[7] = {};
    for (const TownHouse& row : kTownHouses)
        ++types[row.type];
    EXPECT_EQ(std::vector<int>(types + 1, types + 7), (std::vector<int>{12, 9, 18, 4, 4, 4}));
}

TEST_F(App3DStartTest, AnObjectOfAHousesNameGoesAloneWhenReleased) {
    Open();
    LODMesh* car = MakeCar("Pati_HOUSE2_1", 200, 400);
    car->Release();
    std::vector<std::string> names = ObjectNames();
    EXPECT_EQ(names.size(), kTownHouses.size());
    EXPECT_EQ(names[18], "Pati_HOUSE2_1");
    EXPECT_NE(app_->FindMesh("Pati_HOUSE2_1_LOD1", false), nullptr);
}

// The palm tree's keys, which the generated data set leaves out: any model and picture will do.
std::string PalmKeys() {
    std::string keys = "PALMTREE_LOD_THRESHOLD1=50\nPALMTREE_LOD_THRESHOLD2=100\n"
                       "PALMTREE_LOD_THRESHOLD3=200\n";
    for (const char* key :
         {"FACTORY_PALMTREE_KMEN_LOD1", "FACTORY_PALMTREE_KMEN_LOD2", "FACTORY_PALMTREE_LISTY_LOD1",
          "FACTORY_PALMTREE_LISTY_LOD2", "FACTORY_PALMTREE_LISTY_LOD3"})
        keys += std::string(key) + "=models/car1/bbox.obj\n";
    for (const char* key :
         {"TEXTURE_PALMTREE_KMEN_LOD1", "TEXTURE_PALMTREE_KMEN_LOD2", "TEXTURE_PALMTREE_LISTY"})
        keys += std::string(key) + "=textures/city/baze.png\n";
    return keys;
}

TEST_F(App3DStartTest, PalmTreesStandOnlyAboveTheShore) {
    Open(PalmKeys());
    std::srand(7);
    app_->PlacePalmTrees();
    const std::vector<std::string> names = ObjectNames();
    ASSERT_EQ(names.size(), kTownHouses.size() + 5000);
    EXPECT_EQ(names[kTownHouses.size()], "tree0");
    EXPECT_EQ(names.back(), "tree4999");
    int i = 0;
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object), ++i) {
        if (i < static_cast<int>(kTownHouses.size()))
            continue;
        auto* tree = static_cast<LODMesh*>(object);
        const engine::Vec3 p = tree->GetCurrentModel()->GetPosition();
        ASSERT_GT(app_->TerrainHeightClamped(p.x, p.z), 0.3) << tree->GetName();
        ASSERT_TRUE(p.x >= 0 && p.x <= 400 && p.z >= 0 && p.z <= 800) << tree->GetName();
        ASSERT_TRUE(tree->IsVisible());
        ASSERT_EQ(tree->GetId(), -1);
    }
}

// On a map whose ground never rises above the shore no tree can be placed: the first tree goes
// again after 10,000 draws and the scattering ends; the houses stay.
TEST_F(App3DStartTest, PalmTreesGiveUpOnAMapWithoutLand) {
    std::string map = ReadFile("world.json");
    const std::string scale = "0.15,";
    ASSERT_NE(map.find(scale), std::string::npos);
    map.replace(map.find(scale), scale.size(), "0.001,");
    std::ofstream(Dir() / "flat.json") << map;
    Open("MAP_FILE=flat.json\n" + PalmKeys());
    ASSERT_LE(app_->TerrainHeightClamped(200, 400), 0.3);
    app_->PlacePalmTrees();
    EXPECT_EQ(ObjectNames().size(), kTownHouses.size());
    EXPECT_EQ(app_->FindMesh("tree0_LOD1", false), nullptr);
    EXPECT_EQ(app_->FindMesh("tree1_LOD1", false), nullptr);
}

} // namespace
