// The 3D application's keys and menu: what each sequence of keys and menu commands leaves of the
// toggles, the help bar, the console, the camera and the 3D view.
#include "overlay/popup_menu.h"
#include "overlay/text_window.h"
#include "protocol/palette.h"
#include "scene3d/lod_mesh.h"
#include "shell/follow_camera.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kF1 = engine::kKeyF1;

// One input: a key (its code) or, for a code above 66666, the menu command of that item.
struct Input {
    int key = 0;
    int menuItem = 0;
};
Input K(int key) {
    return {key, 0};
}
Input Menu(int item) {
    return {0, item};
}
std::vector<Input> Keys(const std::string& letters) {
    std::vector<Input> inputs;
    for (char c : letters)
        inputs.push_back(K(c));
    return inputs;
}

// The toggles that are on, in the help bar's order; S is written "s1" for the flag dots and
// "s2" for the relay dots, R "rv" for vehicles and "rt" for towns.
std::string On(const DisplayToggles3D& t) {
    std::string on;
    const auto add = [&](bool flag, const char* name) {
        if (flag)
            on += std::string(on.empty() ? "" : " ") + name;
    };
    add(t.windows.vehicleInfos, "V");
    add(t.windows.townInfos, "L");
    add(t.infosFiltering, "F");
    add(t.windows.charts, "G");
    add(t.windows.batches, "B");
    add(t.actions, "T");
    add(t.flagDots, "s1");
    add(t.relayDots, "s2");
    add(t.communication, "C");
    add(t.accessibility, "A");
    add(t.vehicleRanges, "rv");
    add(t.townRanges, "rt");
    add(t.mapMode, "M");
    return on;
}

struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::string on;
    std::string printed;
    int cameraMode;
};

class App3DKeysTest : public App3DFixture {
protected:
    std::string Apply(const std::vector<Input>& inputs) {
        return CaptureStdout([&] {
            for (const Input& input : inputs) {
                if (input.menuItem != 0)
                    app_->OnMenuCommand(input.menuItem);
                else
                    Key(input.key);
            }
        });
    }

    // Back to the toggles, frame rate and camera mode of a new application, through the keys.
    void Restart() {
        const DisplayToggles3D& t = app_->GetToggles();
        if (t.mapMode)
            Key('m');
        // Either cycle is back to off within three presses from any of its states.
        const auto pressUntilOff = [&](char key, const bool& first, const bool& second) {
            for (int press = 0; press < 3 && (first || second); ++press)
                Key(key);
            EXPECT_FALSE(first || second) << "'" << key << "' does not come back to off";
        };
        pressUntilOff('s', t.flagDots, t.relayDots);
        pressUntilOff('r', t.vehicleRanges, t.townRanges);
        const DisplayToggles3D fresh;
        const std::pair<bool, bool> flags[] = {{t.windows.vehicleInfos, fresh.windows.vehicleInfos},
                                               {t.windows.townInfos, fresh.windows.townInfos},
                                               {t.infosFiltering, fresh.infosFiltering},
                                               {t.windows.charts, fresh.windows.charts},
                                               {t.windows.batches, fresh.windows.batches},
                                               {t.actions, fresh.actions},
                                               {t.communication, fresh.communication},
                                               {t.accessibility, fresh.accessibility}};
        const char letters[] = {'v', 'l', 'f', 'g', 'b', 't', 'c', 'a'};
        for (std::size_t i = 0; i < std::size(letters); ++i)
            if (flags[i].first != flags[i].second)
                Key(letters[i]);
        app_->SetCameraMode(2);
        app_->SetFPS(25);
    }

    // The help bar: its 22 pieces, each key letter in green while its toggle is on and red
    // while off, every text in white, centred 5 pixels above the bottom of the screen.
    void ExpectHelpBar(const std::string& context) {
        SCOPED_TRACE(context);
        const DisplayToggles3D& t = app_->GetToggles();
        const TextWindow& bar = *app_->GetHelpWindow();
        const std::string gap = "      ";
        struct Piece {
            std::string text;
            bool on;
        };
        const Piece keys[] = {
            {"V", t.windows.vehicleInfos},
            {"L", t.windows.townInfos},
            {"F", t.infosFiltering},
            {"G", t.windows.charts},
            {"B", t.windows.batches},
            {"T", t.actions},
            {"               S", t.flagDots || t.relayDots},
            {"C", t.communication},
            {"A", t.accessibility},
            {"R", t.vehicleRanges || t.townRanges},
            {"M", t.mapMode},
        };
        const std::string texts[] = {" - toggle infos for vehicles" + gap,
                                     " - toggle infos for locations" + gap,
                                     " - toggle infos filtering" + gap,
                                     " - toggle charts" + gap,
                                     " - toggle batches" + gap,
                                     " - toggle actions",
                                     " - switch stand-in dots" + gap,
                                     " - toggle communication" + gap,
                                     " - toggle accessibility" + gap,
                                     " - switch visibility range" + gap,
                                     " - toggle map"};
        ASSERT_EQ(bar.GetLineCount(), 22);
        const int green = GetPaletteColor(PaletteColor::Green);
        const int red = GetPaletteColor(PaletteColor::Red);
        const int white = GetPaletteColor(PaletteColor::White);
        for (int i = 0; i < 11; ++i) {
            const TextLine& key = *bar.GetLine(2 * i);
            const TextLine& text = *bar.GetLine(2 * i + 1);
            EXPECT_EQ(key.GetText(), keys[i].text);
            EXPECT_EQ(key.GetColour(), keys[i].on ? green : red) << keys[i].text;
            EXPECT_EQ(text.GetText(), texts[i]);
            EXPECT_EQ(text.GetColour(), white);
        }
        // The second line starts under the first.
        EXPECT_GT(bar.GetLine(12)->GetY(), bar.GetLine(10)->GetY());
        EXPECT_EQ(bar.GetLine(12)->GetX(), bar.GetLine(0)->GetX());
        EXPECT_EQ(bar.GetX(), (app_->GetScreenWidth() - bar.GetWidth(true)) / 2);
        EXPECT_EQ(bar.GetY(), app_->GetScreenHeight() - 5 - bar.GetHeight(true));
        EXPECT_FALSE(bar.GetText().IsFramed());
    }
};

TEST_F(App3DKeysTest, EachSequenceLeavesItsToggles) {
    const std::string start = "V L G B T C";
    const std::vector<Case> cases = {
        {"nothing", {}, start, "", 2},
        {"v", Keys("v"), "L G B T C", "", 2},
        {"V twice", Keys("Vv"), start, "", 2},
        {"l", Keys("l"), "V G B T C", "", 2},
        {"F", Keys("F"), "V L F G B T C", "", 2},
        {"f twice", Keys("fF"), start, "", 2},
        {"g", Keys("g"), "V L B T C", "", 2},
        {"B", Keys("B"), "V L G T C", "", 2},
        {"t", Keys("t"), "V L G B C", "", 2},
        {"a", Keys("a"), "V L G B T C A", "", 2},
        {"A twice", Keys("Aa"), start, "", 2},
        {"c", Keys("c"), "V L G B T", "", 2},
        {"C twice", Keys("Cc"), start, "", 2},
        {"S once: flag dots", Keys("s"), "V L G B T s1 C", "", 2},
        {"S twice: both", Keys("sS"), "V L G B T s1 s2 C", "", 2},
        {"S three times: relay dots", Keys("sss"), "V L G B T s2 C", "", 2},
        {"S four times: off", Keys("SSSS"), start, "", 2},
        {"R once: vehicles", Keys("r"), "V L G B T C rv", "", 2},
        {"R twice: both", Keys("rR"), "V L G B T C rv rt", "", 2},
        {"R three times: towns", Keys("rrr"), "V L G B T C rt", "", 2},
        {"R four times: off", Keys("RRRR"), start, "", 2},
        {"m", Keys("m"), start + " M", "", 2},
        {"map mode: ten letters inert", Keys("mvlfgbtscarVLFGBTSCAR"), start + " M", "", 2},
        {"M twice", Keys("Mm"), start, "", 2},
        {"map mode: the rest answer",
         {K('m'), K('['), K(']'), K(']'), K(kF1), K(' '), K('.')},
         start + " M",
         "FPS=24\nFPS=25\nFPS=26\n",
         0},
        {"an unknown key", Keys("xz7"), start, "", 2},
        {"F1: static view", {K(kF1)}, start, "", 0},
        {"F2: flyby 1", {K(kF1 + 1)}, start, "", 1},
        {"F3: flyby 2", {K(kF1), K(kF1 + 2)}, start, "", 2},
        {"menu 1", {Menu(1)}, start, "", 0},
        {"menu 2", {Menu(2)}, start, "", 1},
        {"menu 3", {Menu(1), Menu(3)}, start, "", 2},
        {"menu 4", {Menu(4)}, start, "", 0},
        {"menu 7 does nothing", {Menu(7)}, start, "", 2},
    };
    // One application for all cases: each starts from the toggles, frame rate and camera mode
    // of a new one.
    Open();
    for (const Case& c : cases) {
        const std::string printed = Apply(c.inputs);
        EXPECT_EQ(On(app_->GetToggles()), c.on) << c.name;
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(app_->GetCameraMode(), c.cameraMode) << c.name;
        EXPECT_EQ(app_->IsDraw3D(), !app_->GetToggles().mapMode) << c.name;
        ExpectHelpBar(c.name);
        Restart();
        ASSERT_EQ(On(app_->GetToggles()), start) << "after " << c.name;
    }
}

TEST_F(App3DKeysTest, TheFrameRateStopsAtTwo) {
    Open("FPS=2");
    EXPECT_EQ(Apply({K('[')}), "FPS=2\n");
    EXPECT_EQ(app_->GetFPS(), 2);
}

TEST_F(App3DKeysTest, CameraKeysAndItemsPlaceTheCamera) {
    Open();
    FollowCamera& camera = *app_->GetFollowCamera();
    // The map's first camera position.
    Apply({K(kF1)});
    EXPECT_EQ(camera.GetCameraPosition(), engine::Vec3(-150, 300, 400));
    // Flyby 2 takes one step at once: at t = -100 the path's start.
    Apply({K(kF1 + 2)});
    const engine::Vec3 p = camera.GetCameraPosition();
    EXPECT_NEAR(p.x, 75, 1e-4);
    EXPECT_NEAR(p.y, 65, 1e-4);
    EXPECT_NEAR(p.z, -100, 1e-4);
    // Detaching levels the camera: its sideways axis lies flat, its forward direction stays.
    camera.GetTransform().RotateThis(engine::Vec3(0, 0, 1), 0.3f);
    const engine::Vec3 forward = camera.GetForward();
    Apply({Menu(4)});
    const engine::Vec3 side = camera.GetTransform().ThisToOtherDirection(engine::Vec3(1, 0, 0));
    EXPECT_NEAR(side.y, 0.0f, 1e-5);
    EXPECT_NEAR(glm::dot(camera.GetForward(), forward), 1.0f, 1e-5);
    EXPECT_EQ(camera.GetTarget(), nullptr);
}

TEST_F(App3DKeysTest, MenuItemsShowTheFollowedVehicleOnlyOrEveryVehicle) {
    Open();
    LODMesh* first = MakeCar("first", 200, 400);
    LODMesh* second = MakeCar("second", 220, 420);
    LODMesh* town = MakeTown("town", 180, 380);
    // Without a followed vehicle item 5 hides every vehicle.
    Apply({Menu(5)});
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(town->IsVisible());
    Apply({Menu(6)});
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());

    app_->GetFollowCamera()->SetTarget(second, second->FirstViewpoint());
    Apply({Menu(5)});
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    // The houses are scenery and stay.
    EXPECT_TRUE(static_cast<LODMesh*>(app_->GetObjects().Head())->IsVisible());
    Apply({Menu(6)});
    EXPECT_TRUE(first->IsVisible());
}

TEST_F(App3DKeysTest, AMenuItemsCommandReachesTheItemAndHidesTheMenu) {
    Open();
    PopupMenu& menu = *app_->GetPopupMenu();
    menu.Show();
    engine::Event command;
    command.type = engine::kEventCommand;
    command.command = kPopupMenuCommand + 2;
    Post(command);
    Frame();
    EXPECT_EQ(app_->GetCameraMode(), 1);
    EXPECT_FALSE(menu.IsVisible());
}

} // namespace
