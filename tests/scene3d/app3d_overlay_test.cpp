// The 3D application's overlay through a recording video driver: the map mode's picture and
// logo, the help bar, the dots and range circles, the windows' distance filters, the hover stack's
// timing, the rising action icons over the windows, and the window under the mouse in map mode.
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_line.h"
#include "overlay/text_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/chart_messages.h"
#include "protocol/frame_writer.h"
#include "protocol/hosted_agent.h"
#include "protocol/message.h"
#include "protocol/object_table.h"
#include "protocol/palette.h"
#include "scene3d/lod_mesh.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the text the recording driver is expected to log for a sprite drawn at a point, "pixmap
// WxH X Y"; a 17 by 9 sprite at (316, 226) gives "pixmap 17x9 316 226", the format Area below
// reads back.
std::string Pixmap(const SpriteEntry& sprite, int x, int y) {
    return "pixmap " + std::to_string(sprite.GetWidth()) + "x" +
           std::to_string(sprite.GetHeight()) + " " + std::to_string(x) + " " + std::to_string(y);
}

// Each test runs on a recording video driver at a fixed camera, so every frame's draw calls can be
// compared as strings.
class App3DOverlayTest : public App3DFixture {
protected:
    void SetUp() override {
        App3DFixture::SetUp();
        OpenRecording("FPS=1000");
        // The camera stands still: a static camera without target.
        LookFrom(engine::Vec3(200, 100, 400), engine::Vec3(200, 100, 500));
    }
    // The recorder's log of draw calls as strings; it accumulates across frames until cleared.
    std::vector<std::string>& Calls() { return recorder_->canvas->calls; }
    // The calls of one frame.
    std::vector<std::string> DrawFrame() {
        // Clearing first drops the calls of earlier frames, such as those run by SetUp or by key
        // presses, so the result holds exactly one frame.
        Calls().clear();
        Frame();
        return Calls();
    }
    // Counts by prefix, so "pixmap 8x8" counts every 8 by 8 sprite wherever it lies, while a full
    // call string counts one exact placement.
    int Count(const std::vector<std::string>& calls, const std::string& prefix) {
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const auto& c) { return c.starts_with(prefix); }));
    }
    // A car whose current model stands exactly at the point.
    LODMesh* CarAt(const std::string& name, const engine::Vec3& point) {
        // MakeCar takes only the ground coordinates x and z.
        LODMesh* car = MakeCar(name, point.x, point.z);
        // Setting the model's position overrides the height MakeCar gave it, so the projections
        // and distances the tests compute from the point are exact.
        car->GetCurrentModel()->SetPosition(point);
        return car;
    }
    // The common case: black background, white frame.
    AgentsWindow* AgentsOf(LODMesh& object) {
        const int white = GetPaletteColor(PaletteColor::White);
        return AgentsOf(object, GetPaletteColor(PaletteColor::Black), white);
    }
    AgentsWindow* AgentsOf(LODMesh& object, int background, int frame) {
        AgentsWindow* window =
            object.CreateAgentsWindow(app_->FindFont("FONT_WINDOW_REGULAR", true),
                                      GetPaletteColor(PaletteColor::White), background, frame);
        // One agent per window gives an expanded window a row to draw and click.
        object.AddAgent(new HostedAgent(object.GetName() + " agent", 2, &object));
        return window;
    }
    // Where the first call that starts with the prefix and ends with the colour stands in the
    // frame's calls, or -1.
    static int IndexOf(const std::vector<std::string>& calls, const std::string& prefix,
                       int colour) {
        // The leading space keeps the colour whole: for 0x010101 (65793) the suffix " 65793"
        // cannot match a call ending in 165793.
        const std::string end = " " + std::to_string(colour);
        const auto at = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.starts_with(prefix) && c.ends_with(end);
        });
        // -1 rather than an iterator lets callers ASSERT_NE on it and compare positions with
        // EXPECT_LT.
        return at == calls.end() ? -1 : static_cast<int>(at - calls.begin());
    }
};

// 'm' switches to map mode; comparing the whole vector proves nothing but these two sprites is
// drawn.
TEST_F(App3DOverlayTest, MapModeShowsOnlyTheMapPictureAndTheLogo) {
    Key('m');
    const SpriteEntry& logo = *app_->GetLogo();
    // The logo's right edge stands 10 pixels from the 640-pixel canvas edge, 10 pixels down.
    EXPECT_EQ(DrawFrame(),
              (std::vector<std::string>{Pixmap(*app_->GetMapPicture(), 0, 0),
                                        Pixmap(logo, 640 - 10 - logo.GetWidth(), 10)}));
    EXPECT_EQ(app_->GetMapPicture()->GetWidth(), 640);
}

// Checks the help bar and logo on an empty scene.
TEST_F(App3DOverlayTest, TheHelpBarIsDrawnBottomCentreAndTheLogoTopRightLast) {
    const std::vector<std::string> calls = DrawFrame();
    ASSERT_FALSE(calls.empty());
    const SpriteEntry& logo = *app_->GetLogo();
    // The logo being the frame's last call puts it over everything else.
    EXPECT_EQ(calls.back(), Pixmap(logo, 640 - 10 - logo.GetWidth(), 10));
    const TextWindow& bar = *app_->GetHelpWindow();
    for (int i = 0; i < bar.GetLineCount(); ++i) {
        const TextLine& line = *bar.GetLine(i);
        // Each help line is written once at the bar's origin plus the line's own offset, in its
        // own colour; the trailing space ends the colour so the text follows.
        const std::string write = "write " + std::to_string(bar.GetX() + line.GetX()) + " " +
                                  std::to_string(bar.GetY() + line.GetY()) + " " +
                                  std::to_string(line.GetColour()) + " ";
        EXPECT_EQ(Count(calls, write), 1) << line.GetText();
    }
    // Green V, red F at start.
    EXPECT_EQ(bar.GetLine(0)->GetColour(), app_->FindRGB(0, 255, 0));
    EXPECT_EQ(bar.GetLine(4)->GetColour(), app_->FindRGB(255, 0, 0));
    // The bar's bottom edge stands 5 pixels above the 480-pixel canvas bottom.
    EXPECT_EQ(bar.GetY() + bar.GetHeight(true), 480 - 5);
}

// Checks the dots the 's' key cycles through: flag dots, both kinds, then relay dots only.
TEST_F(App3DOverlayTest, DotsSitOnTheObjectsAndTheRelayDotFivePixelsFurther) {
    LODMesh* flagged = CarAt("flagged", engine::Vec3(190, 100, 480));
    flagged->AddAgent(new HostedAgent("driver", 1, flagged));
    flagged->SetRelayFlag(true);
    LODMesh* relay = CarAt("relay", engine::Vec3(215, 95, 520));
    relay->SetRelayFlag(true);
    // Just in front of the camera and off to the side: it projects beyond the range of an int.
    LODMesh* near = CarAt("near", engine::Vec3(500, 100, 400.00003f));
    near->AddAgent(new HostedAgent("near driver", 1, near));
    near->SetRelayFlag(true);
    // Only flagged carries the first dot's flag; relay carries only the relay flag.
    ASSERT_TRUE(flagged->GetDot1Flag());
    ASSERT_FALSE(relay->GetDot1Flag());

    const SpriteEntry* dot1 = nullptr;
    // Centres the dot sprite on the projected point and shifts both coordinates by the offset: a
    // point projecting to (320, 240) with an 8-wide dot gives (316, 236), or (321, 241) with the
    // offset of 5.
    const auto dotsAt = [&](const engine::Vec3& point, int offset) {
        float screen[2];
        EXPECT_TRUE(app_->ProjectToScreen(point, screen));
        return Pixmap(*dot1, static_cast<int>(screen[0] - dot1->GetWidth() / 2 + offset),
                      static_cast<int>(screen[1] - dot1->GetHeight() / 2 + offset));
    };
    // S once: flag dots only.
    Key('s');
    std::vector<std::string> calls = DrawFrame();
    // Looked up after the first frame, the sprite the helper places.
    dot1 = app_->FindSprite("SPRITE_DOT1", true);
    // The relay dot's sprite has the same width, so one centring serves both kinds.
    ASSERT_EQ(app_->FindSprite("SPRITE_DOT2", true)->GetWidth(), dot1->GetWidth());
    const std::string flagDot = dotsAt(flagged->GetCurrentModel()->GetPosition(), 0);
    // One 8 by 8 sprite: flagged's flag dot.
    EXPECT_EQ(Count(calls, "pixmap 8x8"), 1);
    EXPECT_EQ(Count(calls, flagDot), 1);
    // S twice: both.
    Key('s');
    calls = DrawFrame();
    // Three: flagged's flag dot, flagged's relay dot and relay's relay dot.
    EXPECT_EQ(Count(calls, "pixmap 8x8"), 3);
    const auto flagAt = std::find(calls.begin(), calls.end(), flagDot);
    ASSERT_NE(flagAt, calls.end());
    // The relay dot of a flagged object is drawn right after its flag dot, 5 pixels right and
    // down.
    EXPECT_EQ(*(flagAt + 1), dotsAt(flagged->GetCurrentModel()->GetPosition(), 5));
    EXPECT_EQ(Count(calls, dotsAt(relay->GetCurrentModel()->GetPosition(), 5)), 1);
    // S three times: relay dots only.
    Key('s');
    calls = DrawFrame();
    // Two: the relay dots of flagged and relay, no flag dot.
    EXPECT_EQ(Count(calls, "pixmap 8x8"), 2);
    EXPECT_EQ(Count(calls, flagDot), 0);
}

// Each 'r' moves the range circles to their next state: none, vehicles only, a state with towns,
// then towns without vehicles.
TEST_F(App3DOverlayTest, RangeCirclesInTheirKindsColours) {
    LODMesh* car = CarAt("car", engine::Vec3(200, 90, 480));
    car->SetRadius(5);
    LODMesh* town = MakeTown("town", 210, 470);
    town->GetCurrentModel()->SetPosition(engine::Vec3(210, 90, 470));
    town->SetRadius(10);
    const std::string vehicles = " " + std::to_string(app_->FindRGB(150, 137, 98));
    const std::string towns = " " + std::to_string(app_->FindRGB(120, 140, 192));
    // Each call draws its own frame and counts the line segments ending in the kind's colour; one
    // circle takes 32.
    const auto circles = [&](const std::string& colour) {
        const std::vector<std::string> calls = DrawFrame();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.starts_with("line ") && c.ends_with(colour);
        }));
    };
    EXPECT_EQ(circles(vehicles), 0);
    Key('r');
    EXPECT_EQ(circles(vehicles), 32);
    EXPECT_EQ(circles(towns), 0);
    Key('r');
    EXPECT_EQ(circles(towns), 32);
    Key('r');
    // The third press leaves the town's circle and drops the car's.
    EXPECT_EQ(circles(vehicles), 0);
    EXPECT_EQ(circles(towns), 32);
}

TEST_F(App3DOverlayTest, TownWindowsLieOverVehicleWindowsAndTheirLeaderLinesUnderThem) {
    // Colours near black and all different, so each call can be told apart by its trailing colour.
    constexpr int kCarBackground = 0x010101, kCarFrame = 0x020202;
    constexpr int kTownBackground = 0x030303, kTownFrame = 0x040404;
    LODMesh* town = MakeTown("town", 200, 480);
    town->GetCurrentModel()->SetPosition(engine::Vec3(200, 100, 480));
    AgentsOf(*town, kTownBackground, kTownFrame);
    AgentsOf(*CarAt("car", engine::Vec3(202, 100, 470)), kCarBackground, kCarFrame);

    const std::vector<std::string> calls = DrawFrame();
    // The town's leader line is the first line in its frame colour.
    const int townLeader = IndexOf(calls, "line ", kTownFrame);
    const int carBox = IndexOf(calls, "box ", kCarBackground);
    const int townBox = IndexOf(calls, "box ", kTownBackground);
    ASSERT_NE(carBox, -1);
    ASSERT_NE(townBox, -1);
    ASSERT_NE(townLeader, -1) << "the town's leader line";
    // Drawing order, bottom first: the town's leader line, the car's window, the town's window.
    EXPECT_LT(townLeader, carBox);
    EXPECT_LT(carBox, townBox);
    // A vehicle window has no leader line: its frame colour first shows in its own frame.
    EXPECT_GT(IndexOf(calls, "line ", kCarFrame), carBox);
}

// Checks a chart's leader line: its place in the drawing order, its end at the object, and its
// disappearance on 'g'.
TEST_F(App3DOverlayTest, AChartsLeaderLineLiesUnderTheChart) {
    constexpr int kBackground = 0x050505, kFrame = 0x060606;
    LODMesh* car = CarAt("car", engine::Vec3(200, 100, 480));
    // An anchor 1 unit above the object puts the chart, and so the leader line's start, above it
    // on screen.
    car->SetWindowAnchor(engine::Vec3(0, 1, 0));
    HorizontalChartWindow* chart = car->AddChart(
        "load", app_->FindFont("FONT_WINDOW_REGULAR", true), 0x070707, kBackground, kFrame);
    chart->AddBar("full", 0x080808, 50);

    std::vector<std::string> calls = DrawFrame();
    const int box = IndexOf(calls, "box ", kBackground);
    ASSERT_NE(box, -1);
    const int leader = IndexOf(calls, "line ", kFrame);
    ASSERT_NE(leader, -1);
    EXPECT_LT(leader, box) << "the leader line comes before the chart's own frame";
    // From the window's anchor down to the object.
    const std::array<int, 2> object = ScreenOf(car->GetCurrentModel()->GetPosition());
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // substr(5) skips "line "; the four numbers are the two end points.
    std::istringstream(calls[static_cast<std::size_t>(leader)].substr(5)) >> x1 >> y1 >> x2 >> y2;
    EXPECT_NEAR(x2, object[0], 1.0);
    EXPECT_NEAR(y2, object[1], 1.0);
    // y grows downward, so the start at the anchor lies above the end at the object.
    EXPECT_LT(y1, y2);

    // After 'g' no line in the chart's frame colour is drawn, so the leader line goes with the
    // chart.
    Key('g');
    calls = DrawFrame();
    EXPECT_EQ(IndexOf(calls, "line ", kFrame), -1);
}

// The load action's icons of the test's own sizes, a small one of 17 × 9 and a large one of
// 24 × 20, rising 2 world units at the first drawn frame.
class App3DActionIconsTest : public App3DOverlayTest {
protected:
    // Skips App3DOverlayTest::SetUp so the recording opens once, with this configuration; the icon
    // files are written first so the configuration's sprite entries find them.
    void SetUp() override {
        App3DFixture::SetUp();
        WriteIcon("small.png", 17, 9);
        WriteIcon("large.png", 24, 20);
        OpenRecording("FPS=1000\nACTION_SPEED_COEF=2\nSPRITE_ACTION_LOAD_SMALL=small.png\n"
                      "SPRITE_ACTION_LOAD_LARGE=large.png");
        LookFrom(engine::Vec3(200, 100, 400), engine::Vec3(200, 100, 500));
    }
    static void WriteIcon(const char* name, int width, int height) {
        // Opaque white pixels, 4 bytes each, with a row stride of width × 4.
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
        stbi_write_png(name, width, height, 4, rgba.data(), width * 4);
    }
    // A marker of the load action rising from the car.
    void Act(LODMesh& car) {
        // The icon pair registered under 1, the load action's.
        const ActionIcons::Pair icons = app_->GetActionMarkers().GetIcons().Find(1);
        ASSERT_NE(icons.small, nullptr);
        // The marker is not kept here; the tests end with GetActionMarkers().Clear().
        new ActionMarker(icons.large, icons.small, &car, car.FindAgent("driver"));
    }
    // The rectangle (x, y, width, height) of a "box" or "pixmap" call.
    static std::array<int, 4> Area(const std::string& call) {
        std::istringstream in(call);
        std::string kind;
        std::array<int, 4> area{};
        in >> kind;
        if (kind == "box") {
            in >> area[0] >> area[1] >> area[2] >> area[3];
        } else {
            char by = 0;
            in >> area[2] >> by >> area[3] >> area[0] >> area[1];
        }
        return area;
    }
    static int FirstIndex(const std::vector<std::string>& calls,
                          const std::function<bool(const std::string&)>& match) {
        const auto at = std::find_if(calls.begin(), calls.end(), match);
        return at == calls.end() ? -1 : static_cast<int>(at - calls.begin());
    }
    static bool Overlap(const std::array<int, 4>& a, const std::array<int, 4>& b) {
        // Strict comparisons: rectangles that only share an edge do not overlap.
        return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    }
};

// Checks the small icon's rise over two frames and its absence once 't' turns actions off.
TEST_F(App3DActionIconsTest, TheSmallIconRisesFasterEachFrameWhileActionsAreOn) {
    // The camera at (200, 100, 400) looks along +z with a focal length of 384 pixels on the
    // 640 × 480 canvas: the car 1 to the right and 80 ahead stands at (324.8, 240).
    LODMesh* car = CarAt("car", engine::Vec3(201, 100, 480));
    car->AddAgent(new HostedAgent("driver", 1, car));
    Act(*car);

    // Its first frame: 1 × 2 units up, 9.6 pixels; the corner is (324.8 - 8, 230.4 - 4).
    std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, "pixmap 17x9 316 226"), 1);
    EXPECT_EQ(Count(calls, "pixmap 24x20 "), 0) << "the large icon is never drawn here";
    // Its second: 1 + 2 = 3 times 2 units up, 28.8 pixels.
    calls = DrawFrame();
    EXPECT_EQ(Count(calls, "pixmap 17x9 316 207"), 1);

    // With actions off no small icon is drawn, although the marker still exists.
    Key('t');
    calls = DrawFrame();
    EXPECT_EQ(Count(calls, "pixmap 17x9 "), 0);
    app_->GetActionMarkers().Clear();
}

// Puts an agents window, a chart, a batch window and a town's window around the car, then checks
// the icon is drawn after all of them and before the help bar.
TEST_F(App3DActionIconsTest, TheIconsLieOverEveryWindowAndUnderTheHelpBar) {
    constexpr int kAgents = 0x010101, kChart = 0x020202, kBatch = 0x030303, kTown = 0x040404;
    const FontEntry* font = app_->FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    LODMesh* car = CarAt("car", engine::Vec3(201, 100, 480));
    AgentsOf(*car, kAgents, white);
    car->AddAgent(new HostedAgent("driver", 1, car));
    car->AddChart("load", font, white, kChart, white)->AddBar("full", white, 50);
    car->CreateBatchWindow(font, white, kBatch, white)->AddText("batch", true);
    LODMesh* town = MakeTown("town", 199, 480);
    town->GetCurrentModel()->SetPosition(engine::Vec3(199, 100, 480));
    AgentsOf(*town, kTown, white);
    Act(*car);

    const std::vector<std::string> calls = DrawFrame();
    const int icon =
        FirstIndex(calls, [](const std::string& c) { return c.starts_with("pixmap 17x9 "); });
    ASSERT_NE(icon, -1);
    // Each window's background box must come before the icon, so the icon is drawn over it.
    for (const int background : {kAgents, kChart, kBatch, kTown}) {
        const int box = IndexOf(calls, "box ", background);
        ASSERT_NE(box, -1) << background;
        EXPECT_LT(box, icon) << "the window of background " << background;
    }
    // Where the icon and the car's agents window overlap, the icon is what shows.
    EXPECT_TRUE(Overlap(Area(calls[static_cast<std::size_t>(icon)]),
                        Area(calls[static_cast<std::size_t>(IndexOf(calls, "box ", kAgents))])));
    const std::string help = app_->GetHelpWindow()->GetLine(0)->GetText();
    // The help bar's first line is found by its text at the end of its write call.
    const int helpBar = FirstIndex(calls, [&](const std::string& c) {
        return c.starts_with("write ") && c.ends_with(" " + help);
    });
    ASSERT_NE(helpBar, -1);
    EXPECT_LT(icon, helpBar);
    app_->GetActionMarkers().Clear();
}

// Checks that a batch window at a map point, with no owning object, gets white text and frame on
// purple.
TEST_F(App3DOverlayTest, AMapPointsBatchWindowIsWhiteOnPurpleInAWhiteFrame) {
    // A point of the map in front of the camera.
    const std::vector<std::uint8_t> frame =
        FrameWriter(static_cast<std::uint8_t>(MessageType::SET_BATCH_INFO))
            .U8(2)
            .U16(16384)
            .U16(39000)
            .Text("Rice<n><b>40 t")
            .Finish();
    // The frame is queued like one from the network and applied by the next frame.
    app_->GetObjectTable().Enqueue(frame.data(), frame.size());
    Frame();
    ASSERT_EQ(app_->GetBatchWindows().Count(), 1);
    const auto& window =
        static_cast<const BatchInfoWindow&>(*app_->GetBatchWindows().Head()->GetWindow());
    const int white = GetPaletteColor(PaletteColor::White);
    EXPECT_EQ(window.GetText().GetTextColour(), white);
    EXPECT_EQ(window.GetText().GetFrameColour(), white);
    // The text yields two lines, both white.
    ASSERT_EQ(window.GetLineCount(), 2);
    EXPECT_EQ(window.GetLine(0)->GetColour(), white);
    EXPECT_EQ(window.GetLine(1)->GetColour(), white);
    const std::vector<std::string> calls = DrawFrame();
    ASSERT_TRUE(window.IsVisible());
    const std::string x = std::to_string(window.GetX()), y = std::to_string(window.GetY());
    const std::string w = std::to_string(window.CurrentWidth());
    const std::string h = std::to_string(window.CurrentHeight());
    // One background box of exactly the window's place and current size in purple.
    EXPECT_EQ(Count(calls, "box " + x + " " + y + " " + w + " " + h + " " +
                               std::to_string(app_->FindRGB(112, 36, 96))),
              1);
    // The frame's top edge: a white line across the window's full width at its top.
    EXPECT_EQ(Count(calls, "line " + x + " " + y + " " +
                               std::to_string(window.GetX() + window.CurrentWidth()) + " " + y +
                               " " + std::to_string(white)),
              1);
}

// The camera at (200, 100, 400) looks along +z: atLimit is 150 away, below sqrt(1 + 149.5²) ≈
// 149.503, near sqrt(1 + 39.9²) ≈ 39.91, the town 400, the free window 200.
TEST_F(App3DOverlayTest, FilteringHidesWindowsFromTheirLimitAndDetailsShowBelowTheirs) {
    // The camera at (200, 100, 400) looks along +z: the distances are exact.
    AgentsWindow* atLimit = AgentsOf(*CarAt("atLimit", engine::Vec3(200, 100, 550)));
    AgentsWindow* below = AgentsOf(*CarAt("below", engine::Vec3(201, 100, 549.5f)));
    AgentsWindow* near = AgentsOf(*CarAt("near", engine::Vec3(199, 100, 439.9f)));
    LODMesh* town = MakeTown("farTown", 200, 800);
    town->GetCurrentModel()->SetPosition(engine::Vec3(200, 100, 800));
    AgentsWindow* farTown = AgentsOf(*town);
    // An ownerless window at its own world point, held by the test and only referenced by the
    // batch window list.
    auto free = std::make_unique<BatchInfoWindow>(
        "", nullptr, app_->FindFont("FONT_WINDOW_REGULAR", true), 1, 2, 3);
    free->AddText("free", true);
    free->SetWorldPosition(glm::vec3(200, 100, 600));
    app_->GetBatchWindows().AddWindow(free.get());

    // Before filtering, only near, under 40, is expanded.
    DrawFrame();
    // Unfiltered every window shows; expanded only below WINDOW_FILTER_DIST_DETAILS (40).
    for (AgentsWindow* window : {atLimit, below, near, farTown})
        EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(atLimit->IsExpanded());
    EXPECT_FALSE(below->IsExpanded());
    EXPECT_TRUE(near->IsExpanded());
    EXPECT_TRUE(free->IsVisible());

    // 'f' turns filtering on: a window at exactly its limit is hidden, one just under stays.
    Key('f');
    DrawFrame();
    EXPECT_FALSE(atLimit->IsVisible()) << "at WINDOW_FILTER_DIST_CARS (150)";
    EXPECT_TRUE(below->IsVisible());
    EXPECT_TRUE(near->IsVisible());
    EXPECT_TRUE(near->IsExpanded());
    EXPECT_FALSE(farTown->IsVisible()) << "at WINDOW_FILTER_DIST_CITIES (400)";
    EXPECT_FALSE(free->IsVisible()) << "its own point beyond WINDOW_FILTER_DIST_CHARTS (200)";
    // At 190 from the camera the free window is under 200 and shows again.
    free->SetWorldPosition(glm::vec3(200, 100, 590));
    DrawFrame();
    EXPECT_TRUE(free->IsVisible());

    // Filtering off shows them again from the next frame.
    Key('F');
    DrawFrame();
    EXPECT_TRUE(atLimit->IsVisible());
    EXPECT_TRUE(farTown->IsVisible());
    // Removed from the list before the unique_ptr destroys the window at the end of the test, so
    // the list holds no reference to it.
    app_->GetBatchWindows().RemoveRefTo(free.get());
}

// Checks that the hover copy appears only on the fifth frame and is then drawn at (3, 3).
TEST_F(App3DOverlayTest, TheHoverStackIsBuiltOnEveryFifthFrame) {
    LODMesh* car = CarAt("car", engine::Vec3(200, 100, 430));
    AgentsWindow* window = AgentsOf(*car);
    DrawFrame();
    const int x = window->GetX() + 2, y = window->GetY() + 2;
    // Frames 2 to 4 with the mouse on the window: no copy yet; frame 5 makes it.
    MoveMouse(x, y);
    // Each MoveMouse runs a frame, counted after the one DrawFrame ran above.
    MoveMouse(x, y);
    MoveMouse(x, y);
    EXPECT_TRUE(app_->GetHover().GetCopies().empty());
    MoveMouse(x, y);
    ASSERT_EQ(app_->GetHover().GetCopies().size(), 1u);
    const OverlayWindow& copy = *app_->GetHover().GetCopies()[0];
    EXPECT_EQ(std::pair(copy.GetX(), copy.GetY()), std::pair(3, 3));
    // The copy is drawn expanded every frame, on dark grey.
    const std::vector<std::string> calls = DrawFrame();
    // One background box at the copy's corner (3, 3).
    const std::string box = "box 3 3 ";
    EXPECT_EQ(Count(calls, box), 1);
}

// Checks that map mode does not stop a click from reaching the window under the mouse.
TEST_F(App3DOverlayTest, InMapModeAClickStillReachesTheWindowUnderTheMouse) {
    LODMesh* car = CarAt("car", engine::Vec3(200, 100, 430));
    AgentsWindow* window = AgentsOf(*car);
    DrawFrame();
    ASSERT_TRUE(window->IsExpanded());
    Key('m');
    const TextLine& row = *window->GetAgentLine(0);
    // 2 pixels into the first agent row, halfway down it: below the icon row, the info text and 2
    // more pixels.
    const int rowX = window->GetX() + row.GetX() + 2;
    const int rowY = window->GetY() + window->GetIconRowHeight() + window->GetInfoHeight() + 2 +
                     row.GetY() + row.GetHeight() / 2;
    MoveMouse(rowX, rowY);
    EXPECT_EQ(app_->GetHover().GetHoveredWindow(), window);
    Click(rowX, rowY, 1);
    EXPECT_TRUE(window->IsAgentSelected(0));
}

// Every window, chart and icon size of the configuration at the largest it may be.
class App3DLargestSizesTest : public App3DOverlayTest {
protected:
    // Skips App3DOverlayTest::SetUp so the recording opens with these keys; each listed size is
    // set to 4096.
    void SetUp() override {
        App3DFixture::SetUp();
        std::string keys = "FPS=1000\n";
        for (const char* key :
             {"WINDOW_BORDER_SIZE", "WINDOW_MIN_WIDTH", "WINDOW_MIN_HEIGHT",
              "WINDOWAGENTS_ICON_SIZE", "WINDOWCHART1_BAR_WIDTH", "WINDOWCHART1_BAR_HEIGHT",
              "WINDOWCHART2_BAR_WIDTH", "WINDOWCHART2_BAR_LENGTH"})
            keys += std::string(key) + "=4096\n";
        OpenRecording(keys);
        LookFrom(engine::Vec3(200, 100, 400), engine::Vec3(200, 100, 500));
    }
    // The numbers of a "box X Y W H COLOUR" call.
    static std::array<std::int64_t, 4> Box(const std::string& call) {
        // substr(4) skips "box "; 64-bit fields keep large coordinates from overflowing the parse.
        // Non-box calls parse to values the caller discards.
        std::istringstream in(call.substr(4));
        std::array<std::int64_t, 4> box{};
        in >> box[0] >> box[1] >> box[2] >> box[3];
        return box;
    }
};

TEST_F(App3DLargestSizesTest, AFrameOfEveryWindowKindKeepsItsGeometryInRange) {
    const FontEntry* font = app_->FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    const int black = GetPaletteColor(PaletteColor::Black);
    // A car close enough for its expanded window, with more agents than icons of 4096 pixels
    // fit in the range of an int, a relation window, a chart and a batch window.
    LODMesh* car = CarAt("car", engine::Vec3(200, 100, 430));
    AgentsWindow* agents = AgentsOf(*car);
    agents->AddInfoText("Car", true);
    // AgentsOf adds one agent and the loop 524,032 more.
    constexpr int kAgents = 524'033;
    for (int i = 1; i < kAgents; ++i)
        agents->AddAgent("a", 2);
    auto* relations = new RelationInfoWindow("", 2, font, white, black, white);
    relations->SetHeader(0, "Route");
    relations->AddEntry(0, "town", 1, "town", white);
    agents->SetChild(relations);
    ChartWindow* chart = car->AddChart("load", font, white, black, white);
    chart->AddBar("fuel", white, 255);
    const std::vector<SetChartItem> squares{{"a", white}, {"b", white}, {"c", white}};
    chart->AddSquares("cargo", squares);
    car->CreateBatchWindow(font, white, black, white)->AddText("batch", true);
    // A town with its request list.
    LODMesh* town = MakeTown("town", 190, 470);
    town->GetCurrentModel()->SetPosition(engine::Vec3(190, 100, 470));
    auto* requests = new RequestListWindow("", font, white, black, white);
    requests->AddLine("request");
    AgentsOf(*town)->SetChild(requests);

    const std::vector<std::string> calls = DrawFrame();
    ASSERT_TRUE(agents->IsVisible());
    ASSERT_TRUE(agents->IsExpanded());
    // Every icon drawn lies inside the window's background, which the frame draws first.
    const std::string background = "box " + std::to_string(agents->GetX()) + " " +
                                   std::to_string(agents->GetY()) + " " +
                                   std::to_string(agents->CurrentWidth()) + " ";
    const auto first = std::find_if(calls.begin(), calls.end(),
                                    [&](const auto& c) { return c.starts_with(background); });
    ASSERT_NE(first, calls.end());
    const auto window = Box(*first);
    // Icons out of their place are counted, the first one kept to be shown.
    int icons = 0, misplaced = 0;
    std::string firstMisplaced;
    // The first icon must lie strictly right of the window's left edge.
    std::int64_t lastLeft = window[0];
    for (auto c = first + 1; c != calls.end(); ++c) {
        const auto box = Box(*c);
        // An icon is a 4096 by 4096 box in the row 2 pixels below the window's top; the row's
        // other calls are skipped.
        if (!c->starts_with("box ") || box[2] != 4096 || box[3] != 4096 || box[1] != window[1] + 2)
            continue;
        ++icons;
        // Misplaced means not strictly right of the previous icon, or crossing the window's right
        // edge.
        if (box[0] <= lastLeft || box[0] + box[2] > window[0] + window[2]) {
            if (misplaced++ == 0)
                firstMisplaced = *c;
        }
        lastLeft = box[0];
    }
    EXPECT_EQ(misplaced, 0) << "first: " << firstMisplaced << " in " << *first;
    // More than 4000 icons are drawn, yet fewer than all agents: those that do not fit are left
    // out.
    EXPECT_GT(icons, 4000);
    EXPECT_LT(icons, kAgents);
    // Windows of text are at least the minimum and twice the border.
    EXPECT_GE(car->GetBatchWindow()->CurrentWidth(), 3 * 4096);
    EXPECT_GE(requests->CurrentHeight(), 3 * 4096);
    EXPECT_GE(relations->GetColumnWidth(0), 3 * 4096);
    // The chart's full bar: 4096 long and 4096 high.
    EXPECT_EQ(static_cast<const HorizontalChartWindow*>(chart)->GetRow(0)->GetThickness(), 4096);
    EXPECT_EQ(static_cast<const HorizontalChartWindow*>(chart)->GetRow(0)->GetLength(), 4096);
}

} // namespace
