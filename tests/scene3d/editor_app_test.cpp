// Edit mode: switching it, selecting by a click, moving and turning the selection over the
// terrain, the selection dropped when its object goes, and the layout file written whole or not
// at all.
#include "overlay/popup_menu.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/town_house_table.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const engine::Vec3 kUp(0, 1, 0);
constexpr double kDegree = 3.1415927 / 180.0;
constexpr double kFullTurn = ModelNode::kFullTurn;

std::string LayoutLine(const std::string& name, std::size_t longest, double x, double z,
                       double heading) {
    char values[128];
    std::snprintf(values, sizeof values, ", %8.4f, %8.4f, %6.4f\n", x, z, heading);
    return '"' + name + '"' + std::string(longest - name.size(), ' ') + values;
}

// In a child process: the standard output goes where the death test reads, and files may grow
// to 100 bytes, a write beyond failing instead of ending the process.
void LimitFileSize() {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// In a child process: the standard output goes where the death test reads, and the process
// runs as nobody when it runs as root, so that permissions bind it.
void DropRoot() {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (::getuid() == 0 && ::setuid(65534) != 0)
        std::_Exit(3);
}

class EditorAppTest : public App3DFixture {
protected:
    std::string Press(int key) {
        return CaptureStdout([&] { Key(key); });
    }
    std::string ClickAt(int x, int y, int button) {
        return CaptureStdout([&] { Click(x, y, button); });
    }
    // Looks at the house of the table's first row and clicks it in edit mode.
    LODMesh* SelectFirstHouse() {
        auto* house = static_cast<LODMesh*>(app_->GetObjects().Head());
        const engine::Vec3 at = house->GetCurrentModel()->GetPosition() + kUp;
        LookFrom(at + engine::Vec3(0, 10, -25), at);
        const auto [x, y] = ScreenOf(at);
        EXPECT_EQ(ClickAt(x, y, 1), "Editing LODMesh \"Robatal_HOUSE1_1\".\n");
        EXPECT_EQ(app_->GetSelection(), house);
        return house;
    }
};

TEST_F(EditorAppTest, EditModeTwiceAtStartWritesTheHouseTableAligned) {
    Open();
    EXPECT_EQ(Press('e'), "Edit Mode ON.\n");
    EXPECT_TRUE(app_->IsEditMode());
    EXPECT_EQ(Press('E'), "Edit Mode OFF.\n");
    std::string expected;
    // "Jampang-kulon_HOUSE1_1" is the longest name: 22 characters.
    for (const TownHouse& row : kTownHouses)
        expected += LayoutLine(std::string(row.name), 22, static_cast<float>(row.x),
                               static_cast<float>(row.z), row.heading);
    EXPECT_EQ(ReadFile("editor.txt"), expected);
    // Nothing is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        files += entry.path().filename().string().starts_with("editor.txt");
    EXPECT_EQ(files, 1);
}

TEST_F(EditorAppTest, NamesOfOneAndThreeCharactersLineUpTheirCommas) {
    Open();
    app_->ReleaseObjects();
    MakeCar("a", 200, 400);
    MakeCar("abc", 210, 400);
    ASSERT_TRUE(app_->SaveLayout("two.txt"));
    const std::string text = ReadFile("two.txt");
    EXPECT_EQ(text.substr(0, 6), "\"a\"  ,");
    EXPECT_EQ(text.substr(text.find('\n') + 1, 6), "\"abc\",");
}

TEST_F(EditorAppTest, AClickSelectsAndTheKeysMoveAndTurnTheSelection) {
    Open();
    Press('e');
    LODMesh* house = SelectFirstHouse();
    ModelNode* model = house->GetCurrentModel();
    const double stepX = app_->GetTerrainSize().x / 2048;
    const double stepZ = app_->GetTerrainSize().z / 2048;
    struct Case {
        int key;
        double dx, dz, dh;
    };
    const Case cases[] = {
        {'D', stepX, 0, 0},   {'d', stepX, 0, 0},    {'A', -stepX, 0, 0}, {'a', -stepX, 0, 0},
        {'W', 0, stepZ, 0},   {'w', 0, stepZ, 0},    {'S', 0, -stepZ, 0}, {'s', 0, -stepZ, 0},
        {']', 0, 0, kDegree}, {'[', 0, 0, -kDegree},
    };
    for (const Case& c : cases) {
        const engine::Vec3 before = model->GetPosition();
        const double heading = model->GetHeading();
        EXPECT_EQ(Press(c.key), "") << char(c.key);
        const engine::Vec3 after = model->GetPosition();
        EXPECT_NEAR(after.x, before.x + c.dx, 1e-4) << char(c.key);
        EXPECT_NEAR(after.z, before.z + c.dz, 1e-4) << char(c.key);
        EXPECT_NEAR(model->GetHeading(), heading + c.dh, 1e-6) << char(c.key);
        // The height anew from the clamped terrain, upright.
        const double s = 0.5;
        const double mean = (app_->TerrainHeightClamped(after.x - s, after.z - s) +
                             app_->TerrainHeightClamped(after.x - s, after.z + s) +
                             app_->TerrainHeightClamped(after.x + s, after.z - s) +
                             app_->TerrainHeightClamped(after.x + s, after.z + s)) /
                            4;
        EXPECT_NEAR(after.y, mean, 1e-4) << char(c.key);
    }
    // These keys reach no toggle while something is selected.
    EXPECT_FALSE(app_->GetToggles().accessibility);
    EXPECT_FALSE(app_->GetToggles().flagDots);
    EXPECT_EQ(app_->GetFPS(), 25);
    // Other keys still do.
    Press('c');
    EXPECT_FALSE(app_->GetToggles().communication);
    // Ten ] turn by ten degrees; [ from 0 wraps below a full turn.
    const double start = model->GetHeading();
    for (int i = 0; i < 10; ++i)
        Press(']');
    EXPECT_NEAR(model->GetHeading(), start + 10 * kDegree, 1e-5);
    const engine::Vec3 p = model->GetPosition();
    model->PlaceOnTerrainClamped(p.x, p.z, 0.0, false);
    Press('[');
    EXPECT_NEAR(model->GetHeading(), kFullTurn - kDegree, 1e-6);
    // The layout shows the moved house; the selection ends with edit mode.
    EXPECT_EQ(Press('e'), "Edit Mode OFF.\n");
    EXPECT_EQ(app_->GetSelection(), nullptr);
    const std::string layout = ReadFile("editor.txt");
    EXPECT_EQ(layout.substr(0, layout.find('\n') + 1),
              LayoutLine("Robatal_HOUSE1_1", 22, model->GetPosition().x, model->GetPosition().z,
                         model->GetHeading()));
}

TEST_F(EditorAppTest, WithoutSelectionTheKeysAndClicksAreTheApplicationsAndRightClicksInert) {
    Open();
    Press('a');
    EXPECT_TRUE(app_->GetToggles().accessibility);
    app_->GetPopupMenu()->Show();
    EXPECT_EQ(Press('e'), "Edit Mode ON.\n");
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible()) << "switching edit mode on hides the menu";
    Press('a');
    EXPECT_FALSE(app_->GetToggles().accessibility);
    // In edit mode a right click opens no menu and moves no camera; a click on nothing selects
    // nothing.
    app_->SetCameraMode(2);
    EXPECT_EQ(ClickAt(500, 5, 2), "");
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_EQ(ClickAt(500, 5, 1), "");
    EXPECT_EQ(app_->GetSelection(), nullptr);
    EXPECT_EQ(app_->GetCameraMode(), 2);
    // Out of edit mode clicks are the application's again.
    Press('e');
    ClickAt(500, 5, 2);
    EXPECT_TRUE(app_->GetPopupMenu()->IsVisible());
}

TEST_F(EditorAppTest, ASelectionGoesWithItsObject) {
    Open();
    Press('e');
    LODMesh* car = MakeCar("car", 200, 400);
    const engine::Vec3 at = car->GetCurrentModel()->GetPosition() + kUp;
    LookFrom(at + engine::Vec3(0, 8, -20), at);
    const auto [x, y] = ScreenOf(at);
    EXPECT_EQ(ClickAt(x, y, 1), "Editing LODMesh \"car\".\n");
    ASSERT_EQ(app_->GetSelection(), car);
    car->Release();
    EXPECT_EQ(app_->GetSelection(), nullptr);
    // A is the accessibility toggle again.
    Press('A');
    EXPECT_TRUE(app_->GetToggles().accessibility);
}

// A write that fails (the file size limit) leaves the old layout whole and prints nothing.
TEST_F(EditorAppTest, AFailingWriteKeepsTheOldLayout) {
    Open();
    std::ofstream("editor.txt") << "old layout\n";
    EXPECT_EXIT(
        {
            LimitFileSize();
            std::_Exit(app_->SaveLayout("editor.txt") ? 1 : 2);
        },
        ::testing::ExitedWithCode(2), "^$");
    EXPECT_EQ(ReadFile("editor.txt"), "old layout\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        files += entry.path().filename().string().starts_with("editor.txt");
    EXPECT_EQ(files, 1);
    // Without the limit the same layout is written.
    EXPECT_TRUE(app_->SaveLayout("editor.txt"));
    EXPECT_EQ(ReadFile("editor.txt").size(), 51u * 53u);
}

// A folder that takes no new file: the layout is written in place when the old file may be
// written, and the old file is kept when it may not.
TEST_F(EditorAppTest, AFolderThatTakesNoNewFile) {
    Open();
    std::filesystem::create_directory("locked");
    std::ofstream("locked/editor.txt") << "old layout\n";
    std::ofstream("locked/open.txt") << "old layout\n";
    std::filesystem::permissions("locked/editor.txt", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    std::filesystem::permissions("locked/open.txt", std::filesystem::perms::all);
    std::filesystem::permissions(
        "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::permissions(Dir(), std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
    // Permissions bind everyone but root: the saves run as nobody where the test runs as root.
    EXPECT_EXIT(
        {
            DropRoot();
            const bool refused = !app_->SaveLayout("locked/editor.txt");
            const bool inPlace = app_->SaveLayout("locked/open.txt");
            std::_Exit(refused && inPlace ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), "^$");
    EXPECT_EQ(ReadFile("locked/editor.txt"), "old layout\n");
    EXPECT_EQ(ReadFile("locked/open.txt").size(), 51u * 53u);
    std::filesystem::permissions("locked", std::filesystem::perms::all);
}

} // namespace
