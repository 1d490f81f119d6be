// The 3D application with the simulation's messages: the scenery through resets and objects of a
// house's name, the relays and lines that keys switch, the relation lines of the table under the
// mouse, and what a reset inside a frame leaves of the window under the mouse and of the edit
// selection (the sanitizer build checks that nothing gone is used).
#include "overlay/agents_window.h"
#include "overlay/popup_menu.h"
#include "overlay/relation_info_window.h"
#include "protocol/palette.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/town_house_table.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/scene3d/table_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Wire positions of the island's middle: x 200, z 400 and around.
constexpr int kX = 16384;
constexpr int kY = 32768;

std::vector<std::string> HouseNames() {
    std::vector<std::string> names;
    for (const TownHouse& row : kTownHouses)
        names.emplace_back(row.name);
    return names;
}

class App3DWorldTest : public App3DFixture {
protected:
    void Feed(const std::vector<::Frame>& frames) {
        for (const ::Frame& frame : frames)
            app_->GetObjectTable().Enqueue(frame.data(), frame.size());
        Frame();
    }
    LODMesh* Object(int id) { return static_cast<LODMesh*>(app_->GetObjectTable().GetObject(id)); }
    // The relay flags of the objects of the ids, cleared after reading.
    std::vector<int> TakeRelays(int ids) {
        std::vector<int> relays;
        for (int id = 0; id < ids; ++id) {
            if (Object(id)->GetRelayFlag())
                relays.push_back(id);
            Object(id)->SetRelayFlag(false);
        }
        return relays;
    }
    // A static camera looking down at the point from close by.
    void LookAtObject(int id) {
        const engine::Vec3 at = Object(id)->GetCurrentModel()->GetPosition();
        LookFrom(at + engine::Vec3(0, 8, -20), at + engine::Vec3(0, 1, 0));
    }
};

// The thresholds of a type are read at its first object: one out of its range ends the program
// then, with the key's line.
TEST_F(App3DWorldTest, AThresholdOutOfItsRangeEndsTheProgramAtTheFirstObjectOfItsType) {
    const struct {
        const char* line;
        const char* type;
        const char* key;
    } cases[] = {
        {"CAR1_LOD_THRESHOLD2=inf\n", "CAR", "CAR1_LOD_THRESHOLD2"},
        {"CAR2_LOD_THRESHOLD3=-1e7\n", "BANDIT_CAR", "CAR2_LOD_THRESHOLD3"},
        {"CITY_LOD_THRESHOLD1=nan\n", "CITY", "CITY_LOD_THRESHOLD1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Open(std::string("FPS=1000\n") + c.line);
        // The objects of the other types read their own keys.
        int id = 1;
        for (const char* type : {"CAR", "BANDIT_CAR", "CITY"}) {
            if (std::string(type) != c.type) {
                Feed({Create(id, "Other" + std::to_string(id), type)});
                EXPECT_NE(Object(id), nullptr) << type;
            }
            ++id;
        }
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                ExitGuard::Disarm();
                Feed({Create(10, "First", c.type)});
                std::printf("not reached\n");
            },
            ::testing::ExitedWithCode(1),
            "^\nError: Config parameter \"" + std::string(c.key) + "\" out of range!\n\n$");
        Close();
    }
}

TEST_F(App3DWorldTest, TheHousesStandThroughResetsAndObjectsOfTheirNames) {
    Open("FPS=1000");
    Feed({Create(5, "Pati_HOUSE2_1"), SetPos(5, kX, kY), Create(6, "Car6"), SetPos(6, kX, kY)});
    std::vector<std::string> names = HouseNames();
    names.insert(names.end(), {"Pati_HOUSE2_1", "Car6"});
    EXPECT_EQ(ObjectNames(), names);
    Feed({Kill(5)});
    names = HouseNames();
    names.push_back("Car6");
    EXPECT_EQ(ObjectNames(), names);
    EXPECT_NE(app_->FindMesh("Pati_HOUSE2_1_LOD1", false), nullptr);

    app_->GetPopupMenu()->Show();
    Feed({Reset()});
    EXPECT_EQ(ObjectNames(), HouseNames());
    // The reset made the menu anew, hidden.
    ASSERT_NE(app_->GetPopupMenu(), nullptr);
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
}

TEST_F(App3DWorldTest, RelaysAreChosenAtTheSecondAndThirdS) {
    Open("FPS=1000");
    std::vector<::Frame> frames;
    for (int id = 0; id < 4; ++id)
        frames.push_back(Create(id, "Car" + std::to_string(id)));
    // A chain 0 - 1 - 2 - 3.
    frames.push_back(Visibility({1, 0, 2, 1, 3, 2}));
    Feed(frames);
    ASSERT_TRUE(TakeRelays(4).empty());
    std::vector<bool> chosen;
    for (int press = 1; press <= 4; ++press) {
        Key('S');
        chosen.push_back(!TakeRelays(4).empty());
    }
    EXPECT_EQ(chosen, (std::vector<bool>{false, true, true, false}));
}

TEST_F(App3DWorldTest, CommunicationTwiceStopsEveryLine) {
    Open("FPS=1000");
    Feed({Create(0, "Car0"), Create(1, "Car1"), Connection(2, 1, 0), Connection(1, 1, 0)});
    ObjectTable& table = app_->GetObjectTable();
    const std::size_t pair = table.PairIndex(1, 0);
    ASSERT_GT(table.GetConnectionTimers()[pair], 0);
    ASSERT_GT(table.GetColouredTimers()[pair], 0);
    Key('c');
    Key('c');
    EXPECT_TRUE(app_->GetToggles().communication);
    EXPECT_EQ(table.GetConnectionTimers()[pair], 0);
    EXPECT_EQ(table.GetColouredTimers()[pair], 0);
    // While communication is off the lines do not fade; on, they fade a frame at a time.
    Key('c');
    Feed({Connection(2, 1, 0)});
    const int lit = table.GetConnectionTimers()[pair];
    ASSERT_GT(lit, 0);
    Frame();
    Frame();
    EXPECT_EQ(table.GetConnectionTimers()[pair], lit);
    Key('c');
    EXPECT_EQ(table.GetConnectionTimers()[pair], 0) << "cleared by the key";
    Feed({Connection(2, 1, 0)});
    EXPECT_EQ(table.GetConnectionTimers()[pair], lit - 1);
}

TEST_F(App3DWorldTest, LinesRunBetweenTheBatchAnchorsOfThePairs) {
    OpenRecording("FPS=1000");
    Feed({Create(0, "Car0"), SetPos(0, kX, kY), Create(1, "Car1"), SetPos(1, kX + 300, kY + 200),
          Create(3, "Car3"), SetPos(3, kX - 300, kY + 200), Visibility({1, 0}),
          Connection(1, 3, 0)});
    LookAtObject(0);
    const auto lines = [&](int colour) {
        recorder_->canvas->calls.clear();
        recorder_->canvas->lines.clear();
        Frame();
        std::vector<std::string> found;
        const std::string suffix = " " + std::to_string(colour);
        for (const std::string& call : recorder_->canvas->calls)
            if (call.starts_with("line ") && call.ends_with(suffix))
                found.push_back(call);
        return found;
    };
    const int access = app_->FindRGB(150, 137, 98);
    const int red = GetPaletteColor(PaletteColor::Red);
    // Communication alone: the red line of 3 and 0 does not count, as they do not see each
    // other.
    EXPECT_TRUE(lines(red).empty());
    Key('a');
    const std::vector<std::string> drawn = lines(access);
    ASSERT_EQ(drawn.size(), 1u);
    float from[2], to[2];
    ASSERT_TRUE(app_->ProjectToScreen(Object(1)->GetBatchAnchorPosition(), from));
    ASSERT_TRUE(app_->ProjectToScreen(Object(0)->GetBatchAnchorPosition(), to));
    float x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(drawn[0].c_str(), "line %g %g %g %g", &x1, &y1, &x2, &y2), 4);
    EXPECT_NEAR(x1, from[0], 0.01);
    EXPECT_NEAR(y1, from[1], 0.01);
    EXPECT_NEAR(x2, to[0], 0.01);
    EXPECT_NEAR(y2, to[1], 0.01);
    // A coloured line between objects that see each other is drawn thick: three lines.
    Feed({Connection(1, 1, 0)});
    EXPECT_EQ(lines(red).size(), 3u);
    EXPECT_TRUE(lines(access).empty());
}

TEST_F(App3DWorldTest, RelationLinesGoToTheEntryOrTheWholeColumnUnderTheMouse) {
    OpenRecording("FPS=1000");
    Feed({Create(0, "Car0"), SetPos(0, kX, kY), Create(1, "Car1"), SetPos(1, kX + 300, kY + 200),
          Create(2, "Car2"), SetPos(2, kX - 300, kY + 200), SetInfo(0, "car 0")});
    LookAtObject(0);
    Frame();
    LODMesh* car = Object(0);
    AgentsWindow* agents = car->GetAgentsWindow();
    ASSERT_NE(agents, nullptr);
    const FontEntry* font = app_->FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    auto* relations = new RelationInfoWindow("", 2, font, white, 0, white);
    relations->SetHeader(0, "carriers");
    relations->SetHeader(1, "gone");
    const int red = GetPaletteColor(PaletteColor::Red);
    const int blue = GetPaletteColor(PaletteColor::Blue);
    relations->AddEntry(0, "one", 1, "Car1", red);
    relations->AddEntry(0, "two", 2, "Car2", blue);
    relations->AddEntry(1, "nine", 9, "Car9", red);
    agents->SetChild(relations);
    Frame();
    Frame();

    const auto linesIn = [&](int colour) {
        const std::string suffix = " " + std::to_string(colour);
        const auto& calls = recorder_->canvas->calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.starts_with("line ") && c.ends_with(suffix);
        }));
    };
    const int x = relations->GetX(), y = relations->GetY();
    const TextLine& first = *relations->GetLines(0)->Get(0);
    struct Case {
        const char* name;
        int px, py;
        int redLines, blueLines;
    };
    const Case cases[] = {
        {"the first entry", x + first.GetX() + 1,
         y + relations->GetHeaderHeight() + first.GetY() + first.GetHeight() / 2, 1, 0},
        {"the first column's heading", x + 3, y + 3, 1, 1},
        {"the heading of a column whose object is gone", x + relations->GetColumnWidth(0) + 3,
         y + 3, 0, 0},
    };
    for (const Case& c : cases) {
        recorder_->canvas->calls.clear();
        MoveMouse(c.px, c.py);
        ASSERT_EQ(app_->GetHover().GetHoveredWindow(), relations) << c.name;
        // Over the lines of the windows, the help bar and the logo none of these two colours is
        // drawn.
        EXPECT_EQ(linesIn(red), c.redLines) << c.name;
        EXPECT_EQ(linesIn(blue), c.blueLines) << c.name;
    }
}

TEST_F(App3DWorldTest, AResetInsideAFrameLeavesNoHoveredWindowBehindForAClick) {
    Open("FPS=1000");
    Feed({Create(0, "Car0"), SetPos(0, kX, kY), SetInfo(0, "car 0")});
    LookAtObject(0);
    Frame();
    AgentsWindow* window = Object(0)->GetAgentsWindow();
    ASSERT_NE(window, nullptr);
    const int x = window->GetX() + 2, y = window->GetY() + 2;
    MoveMouse(x, y);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), window);
    // Key 0 starts a replay, whose reset deletes the window; the click of the same frame comes
    // after it.
    engine::Event key;
    key.type = engine::kEventKeyboard;
    key.keyCode = key.keyCooked = '0';
    key.keyDown = true;
    Post(key);
    engine::Event click;
    click.type = engine::kEventMouseDown;
    click.x = x;
    click.y = y;
    click.button = 1;
    Post(click);
    CaptureStdout([&] { Frame(); });
    EXPECT_EQ(Object(0), nullptr);
    EXPECT_EQ(app_->GetHover().GetHoveredWindow(), nullptr);
    EXPECT_EQ(ObjectNames(), HouseNames());
}

TEST_F(App3DWorldTest, TheEditSelectionGoesWithAKilledReplacedOrResetObject) {
    Open("FPS=1000");
    Feed({Create(0, "Car0"), SetPos(0, kX, kY), Create(1, "Car1"), SetPos(1, kX + 100, kY),
          Create(2, "Car2"), SetPos(2, kX + 200, kY)});
    Key('e');
    enum class Way { Kill, CreateOver, ReplayStart };
    for (const Way way : {Way::Kill, Way::CreateOver, Way::ReplayStart}) {
        const int id = static_cast<int>(way);
        LookAtObject(id);
        const engine::Vec3 at =
            Object(id)->GetCurrentModel()->GetPosition() + engine::Vec3(0, 1, 0);
        const auto [x, y] = ScreenOf(at);
        CaptureStdout([&] { Click(x, y, 1); });
        ASSERT_EQ(app_->GetSelection(), Object(id)) << id;
        switch (way) {
        case Way::Kill:
            Feed({Kill(id)});
            break;
        case Way::CreateOver:
            Feed({Create(id, "Car1 again")});
            break;
        case Way::ReplayStart:
            CaptureStdout([&] { Key('0'); });
            break;
        }
        EXPECT_EQ(app_->GetSelection(), nullptr) << id;
        const bool before = app_->GetToggles().accessibility;
        Key('A');
        EXPECT_NE(app_->GetToggles().accessibility, before) << id;
    }
}

} // namespace
