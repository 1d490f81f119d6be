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
#include <iterator>
#include <numbers>
#include <tuple>

namespace {

// The empty subclass gives these tests their own suite name, while Open, Close and the other
// helpers all come from App3DFixture.
class App3DStartTest : public App3DFixture {};

// The houses around the towns, written out here so that a slip in the program's table (a name,
// a type, x and z swapped) cannot pass by being compared with itself.
const TownHouse kHouses[] = {
    {1, "Robatal_HOUSE1_1", 254.2187, 94.6094, 0.2793},
    {1, "Singosari_HOUSE1_1", 135.7438, 165.0649, 0.0},
    {1, "Kepanjen_HOUSE1_1", 75.3907, 180.3907, 1.85},
    {1, "Kalidawir_HOUSE1_1", 91.9431, 223.2441, 4.7647},
    {1, "Ngandong_HOUSE1_1", 199.7758, 316.1719, 0.0},
    {1, "Ambarawa_HOUSE1_1", 211.5888, 367.4979, 1.4137},
    {1, "Kedongwuni_HOUSE1_1", 252.5432, 443.5839, 1.0821},
    {1, "Losarang_HOUSE1_1", 312.7344, 551.9532, 5.812},
    {1, "Cipeundeuy_HOUSE1_1", 311.9457, 619.8747, 0.0},
    {1, "Jampang-kulon_HOUSE1_1", 211.3672, 690.7813, 6.2831},
    {1, "Cibadak_HOUSE1_1", 258.0515, 683.558, 0.1745},
    {1, "Pandegelang_HOUSE1_1", 331.0528, 721.5611, 5.0789},
    {2, "Genteng_HOUSE2_1", 43.8989, 52.8377, 0.9599},
    {2, "Bondowoso_HOUSE2_1", 131.2738, 76.6636, 4.7473},
    {2, "Lumajang_HOUSE2_1", 100.7812, 136.4063, 5.4978},
    {2, "Jombang_HOUSE2_1", 178.7586, 191.8831, 1.6407},
    {2, "Bojonegoro_HOUSE2_1", 216.0981, 220.2321, 6.161},
    {2, "Ponorogo_HOUSE2_1", 105.9766, 272.8906, 5.9341},
    {2, "Pati_HOUSE2_1", 261.4412, 310.8107, 1.8675},
    {2, "Purworejo_HOUSE2_1", 150.4048, 377.9475, 3.1416},
    {2, "Kuningan_HOUSE2_1", 237.0178, 538.641, 1.8326},
    {3, "Genteng_HOUSE3_1", 42.9224, 41.5096, 3.6128},
    {3, "Bondowoso_HOUSE3_1", 126.391, 66.5074, 3.8746},
    {3, "Lumajang_HOUSE3_1", 86.9141, 129.7657, 4.6077},
    {3, "Jombang_HOUSE3_1", 188.3289, 201.2581, 3.7525},
    {3, "Bojonegoro_HOUSE3_1", 229.3794, 231.5603, 1.5359},
    {3, "Ponorogo_HOUSE3_1", 119.4532, 261.5625, 0.4538},
    {3, "Pati_HOUSE3_1", 272.1834, 301.0452, 0.9251},
    {3, "Purworejo_HOUSE3_1", 166.6157, 369.7444, 3.4558},
    {3, "Kuningan_HOUSE3_1", 251.6662, 543.7191, 0.925},
    {3, "Genteng_House3_2", 56.5942, 40.7283, 0.9075},
    {3, "Bondowoso_House3_2", 118.1879, 83.3043, 0.3316},
    {3, "Lumajang_House3_2", 98.8281, 120.3907, 0.4363},
    {3, "Jombang_House3_2", 177.5867, 211.8049, 6.196},
    {3, "Bojonegoro_House3_2", 208.2856, 231.1696, 0.0698},
    {3, "Ponorogo_House3_2", 122.1875, 279.5313, 0.8203},
    {3, "Pati_House3_2", 279.4099, 316.6701, 2.0769},
    {3, "Purworejo_House3_2", 166.6157, 385.3694, 2.618},
    {3, "Kuningan_House3_2", 236.6272, 554.6566, 0.8378},
    {4, "Purwokerto_House4_1", 177.569, 463.8281, 1.4661},
    {4, "Tasikmalaya_House4_1", 184.2615, 569.3679, 5.4978},
    {4, "Bandung_House4_1", 262.5921, 602.7985, 4.852},
    {4, "Jakarta_House4_1", 350.493, 663.1208, 3.9096},
    {5, "Purwokerto_House5_1", 189.4831, 453.2813, 3.1067},
    {5, "Tasikmalaya_House5_1", 182.3084, 552.1803, 1.3962},
    {5, "Bandung_House5_1", 255.5608, 584.4391, 1.7278},
    {5, "Jakarta_House5_1", 336.8211, 678.3552, 5.7771},
    {6, "Purwokerto_House6_1", 196.7096, 468.1251, 4.4157},
    {6, "Tasikmalaya_House6_1", 169.6131, 562.3367, 1.9896},
    {6, "Bandung_House6_1", 244.8187, 599.2829, 2.1468},
    {6, "Jakarta_House6_1", 349.907, 682.2614, 2.4609},
};

TEST_F(App3DStartTest, ResourcesLoadInTheirStepsAndTheMenuStartsHidden) {
    std::string printed;
    // Open runs inside CaptureStdout so that its load messages can be searched as one text: the
    // four steps must appear in this order, one after another, with nothing printed between them.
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
    // This "CAR1" spelling must be absent, so a loader that copied car 1's keys through unchanged
    // would fail here, while car 2's names above must keep their digit.
    EXPECT_EQ(app_->FindMaterial("TEXTURE_CAR1_KABINA_TEXTURE01_LOD1", false), nullptr);
    EXPECT_NE(app_->GetLogo(), nullptr);
    ASSERT_NE(app_->GetPopupMenu(), nullptr);
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_EQ(app_->GetHelpWindow()->GetName(), "HelpWindow");
    // The help text is checked by its line count, so any line added to or removed from the help
    // changes this expected 22.
    EXPECT_EQ(app_->GetHelpWindow()->GetLineCount(), 22);
    // The 3D program opens in the scripted flyby, with the 3D view on.
    EXPECT_EQ(app_->GetCameraMode(), 2);
}

TEST_F(App3DStartTest, TheMapPictureFollowsTheScreensWidth) {
    struct Case {
        const char* mode;
        int pictureWidth;
    };
    // The modes sit on both sides of each boundary: width 799 gives 640, 800 gives 800, 1023 still
    // gives 800 and 1024 gives 1024, so the picture's width steps up at 800 and at 1024.
    const Case cases[] = {{"-mode=799x600", 640},
                          {"-mode=800x600", 800},
                          {"-mode=1023x768", 800},
                          {"-mode=1024x768", 1024}};
    for (const Case& c : cases) {
        // Each case opens its own application with the null video device and the mode, and the
        // Close at the end of the loop lets the next Open start from scratch.
        Open("", {"-video=null", c.mode});
        ASSERT_NE(app_->GetMapPicture(), nullptr) << c.mode;
        EXPECT_EQ(app_->GetMapPicture()->GetWidth(), c.pictureWidth) << c.mode;
        // The map picture must be the very sprite registered as SPRITE_MAP, compared by pointer.
        EXPECT_EQ(app_->FindSprite("SPRITE_MAP", false), app_->GetMapPicture()) << c.mode;
        Close();
    }
}

TEST_F(App3DStartTest, TheHousesStandFirstInTableOrderOnTheTerrain) {
    Open();
    const std::vector<std::string> names = ObjectNames();
    // The literal 51 guards the test's own table: 12 + 9 + 18 + 4 + 4 + 4 rows.
    ASSERT_EQ(std::size(kHouses), 51u);
    ASSERT_EQ(kTownHouses.size(), std::size(kHouses));
    for (std::size_t row = 0; row < std::size(kHouses); ++row) {
        const TownHouse& made = kTownHouses[row];
        const TownHouse& house = kHouses[row];
        // Rows are compared as whole tuples, so a swapped x and z or a wrong type shows up with
        // its row number, counted from 1.
        EXPECT_EQ(std::tuple(made.type, made.name, made.x, made.z, made.heading),
                  std::tuple(house.type, house.name, house.x, house.z, house.heading))
            << "row " << row + 1;
    }
    // Right after Open only the houses are in the object list, so its length equals the table's.
    ASSERT_EQ(names.size(), std::size(kHouses));
    int i = 0;
    // The list is walked from its head with i kept in step, so the houses must stand in exactly
    // the table's order.
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object), ++i) {
        const TownHouse& row = kHouses[static_cast<std::size_t>(i)];
        SCOPED_TRACE(row.name);
        // The cast holds because every object in the list at this point is a house.
        auto* house = static_cast<LODMesh*>(object);
        EXPECT_EQ(house->GetName(), row.name);
        // Houses carry id -1 and the scenery kind, unlike objects created from the simulation's
        // messages.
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
        // All headings here are already below 2π ≈ 6.28319, so fmod leaves them unchanged; 6.2831,
        // for example, stays 6.2831 rather than being folded to 0.
        EXPECT_NEAR(model->GetHeading(), std::fmod(row.heading, 2 * std::numbers::pi), 1e-5);
        const engine::Vec3 up = model->GetTransform().ThisToOtherDirection(engine::Vec3(0, 1, 0));
        // The model's up axis, turned into world space, must keep y near 1, so the heading turns
        // the house without tilting it.
        EXPECT_NEAR(up.y, 1.0f, 1e-5);
    }
    // The program's house types: 12 of type 1, 9 of type 2, 18 of type 3, 4 of each other.
    int types[7] = {};
    for (const TownHouse& row : kTownHouses) {
        ASSERT_TRUE(row.type >= 1 && row.type <= 6) << row.name;
        ++types[row.type];
    }
    EXPECT_EQ(std::vector<int>(types + 1, types + 7), (std::vector<int>{12, 9, 18, 4, 4, 4}));
}

TEST_F(App3DStartTest, AnObjectOfAHousesNameGoesAloneWhenReleased) {
    Open();
    // The car takes a house's name and stands at 200, 400; releasing it must remove only the car.
    LODMesh* car = MakeCar("Pati_HOUSE2_1", 200, 400);
    car->Release();
    std::vector<std::string> names = ObjectNames();
    EXPECT_EQ(names.size(), kTownHouses.size());
    // Pati_HOUSE2_1 is table row 19, so the house of that name must still stand at index 18, and
    // its LOD1 mesh must survive the release of the car of the same name.
    EXPECT_EQ(names[18], "Pati_HOUSE2_1");
    EXPECT_NE(app_->FindMesh("Pati_HOUSE2_1_LOD1", false), nullptr);
}

// The palm tree's keys, which the generated data set leaves out: any model and picture will do.
std::string PalmKeys() {
    // The three distances rise, 50 < 100 < 200, one for each level of detail.
    std::string keys = "PALMTREE_LOD_THRESHOLD1=50\nPALMTREE_LOD_THRESHOLD2=100\n"
                       "PALMTREE_LOD_THRESHOLD3=200\n";
    // All five model keys point at one model file, since each only needs to load.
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
    // Seeding with 7 makes the random placement repeat on every run.
    std::srand(7);
    app_->PlacePalmTrees();
    const std::vector<std::string> names = ObjectNames();
    // The 5000 trees come after the 51 houses, named tree0 to tree4999 in order.
    ASSERT_EQ(names.size(), kTownHouses.size() + 5000);
    EXPECT_EQ(names[kTownHouses.size()], "tree0");
    EXPECT_EQ(names.back(), "tree4999");
    int i = 0;
    for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object), ++i) {
        // The first rows are the houses, so they are skipped.
        if (i < static_cast<int>(kTownHouses.size()))
            continue;
        auto* tree = static_cast<LODMesh*>(object);
        const engine::Vec3 p = tree->GetCurrentModel()->GetPosition();
        // ASSERT stops at the first bad tree rather than reporting up to 5000 failures; every tree
        // must stand above 0.3 and inside the 400 by 800 map.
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
    // Checking that "0.15," is present keeps the replacement below from silently changing nothing.
    ASSERT_NE(map.find(scale), std::string::npos);
    // Only the first "0.15," is replaced by "0.001,", which flattens the ground as the test's
    // comment describes.
    map.replace(map.find(scale), scale.size(), "0.001,");
    // The flattened map is written into the fixture's directory, and the MAP_FILE key points the
    // application at it.
    std::ofstream(Dir() / "flat.json") << map;
    Open("MAP_FILE=flat.json\n" + PalmKeys());
    // This confirms that the middle of the island now lies at or below the shore height used for
    // trees.
    ASSERT_LE(app_->TerrainHeightClamped(200, 400), 0.3);
    app_->PlacePalmTrees();
    // Only the houses remain after placement gives up.
    EXPECT_EQ(ObjectNames().size(), kTownHouses.size());
    // Neither tree0 nor tree1 has a mesh, so the first tree is removed when placement gives up and
    // no second tree is started.
    EXPECT_EQ(app_->FindMesh("tree0_LOD1", false), nullptr);
    EXPECT_EQ(app_->FindMesh("tree1_LOD1", false), nullptr);
}

} // namespace
