// The 2D application on a recording canvas: the map pictures by screen width, zoom and drag, the
// toggles and their help bar, the shared keys, clicks on agent rows, request lists and the
// analyser, and the overlay's order, dots, range circles and windows.
#include "base/exit_cleanup.h"
#include "base/screen_coordinate.h"
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_window.h"
#include "overlay/window_ref.h"
#include "protocol/com_analyzer.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/shell/stdout_capture.h"
#include "tests/view2d/app2d_fixture.h"
#include "view2d/map_object.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<int, int>;

Point ScrollOf(const App2D& app) {
    return {app.GetScrollX(), app.GetScrollY()};
}

// The toggles that are on, in the help bar's order; R is written "rv" for vehicles and "rt" for
// towns, S "s1" for the flag dots and "s2" for the relay dots.
std::string On(const DisplayToggles2D& t) {
    std::string on;
    // Adds a space only after the first name, so V then L gives "V L".
    const auto add = [&](bool flag, const char* name) {
        if (flag)
            on += std::string(on.empty() ? "" : " ") + name;
    };
    add(t.windows.vehicleInfos, "V");
    add(t.windows.townInfos, "L");
    add(t.agentDetails, "D");
    add(t.windows.charts, "G");
    add(t.windows.batches, "B");
    add(t.actions, "T");
    add(t.vehicleRanges, "rv");
    add(t.townRanges, "rt");
    add(t.communication, "C");
    add(t.accessibility, "A");
    add(t.flagDots, "s1");
    add(t.relayDots, "s2");
    return on;
}

using App2DTest = App2DFixture;

// How many calls start with the prefix and end with the colour.
int CountIn(const std::vector<std::string>& calls, const std::string& prefix, int colour) {
    // The leading space keeps the colour a whole last number: with colour 5, "box 0 0 10 15" does
    // not match, since it ends in "15".
    const std::string end = " " + std::to_string(colour);
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.starts_with(prefix) && c.ends_with(end);
    }));
}

// Where the call stands among the frame's calls, or -1.
int IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    const auto at = std::find(calls.begin(), calls.end(), call);
    // Only the first match counts.
    return at == calls.end() ? -1 : static_cast<int>(at - calls.begin());
}

TEST_F(App2DTest, TheMapPicturesFollowTheScreenWidth) {
    struct Case {
        int width;
        int mapSize;
        int scrollY;
    };
    // Widths below 800 take the 640 map, widths below 1024 take the 800 map, and wider screens
    // take the 1024 map. scrollY centres the half-height picture in the class's 4:3 height: (480 −
    // 320) / 2 = 80, (600 − 400) / 2 = 100 and (768 − 512) / 2 = 128. The canvas stays 768 high in
    // every case.
    const Case cases[] = {{640, 640, 80},   {799, 640, 80},    {800, 800, 100},
                          {1023, 800, 100}, {1024, 1024, 128}, {1280, 1024, 128}};
    for (const Case& c : cases) {
        App2D& app = OpenRecording("", c.width, 768);
        EXPECT_EQ(app.GetMapWidth(), c.mapSize) << c.width;
        EXPECT_EQ(app.GetMapHeight(), c.mapSize) << c.width;
        EXPECT_EQ(ScrollOf(app), Point(0, c.scrollY)) << c.width;
        EXPECT_EQ(app.GetZoom(), 1);
        // The upper half of the square, at each zoom.
        for (int zoom = 1; zoom <= 3; ++zoom) {
            const SpriteEntry* map =
                app.FindSprite("SPRITE_MAP_" + std::to_string(zoom) + "x", true);
            EXPECT_EQ(map->GetWidth(), c.mapSize * zoom) << c.width;
            EXPECT_EQ(map->GetHeight(), c.mapSize * zoom / 2) << c.width;
        }
        EXPECT_EQ(app.GetMapPicture(), app.FindSprite("SPRITE_MAP_1x", true));
        Close();
    }
}

TEST_F(App2DTest, ZoomingKeepsTheScreenCentreOverTheSameMapPoint) {
    App2D& app = OpenRecording("", 800, 600);
    struct Step {
        int key;
        int zoom;
        Point scroll;
    };
    // The zoom stays within 1 to 3: a second 'x' at 3 and the 'Z' at 1 leave it unchanged. On 800
    // × 600 the centre (400, 300) stays over the picture's middle. At zoom 2 the picture is 1600 ×
    // 800, giving 400 − 800 = −400 and 300 − 400 = −100. At zoom 3 the scroll is −800 and −300,
    // and at zoom 1 it is 0 and 100.
    const Step steps[] = {
        {'x', 2, {-400, -100}}, {'z', 1, {0, 100}},     {'Z', 1, {0, 100}},
        {'X', 2, {-400, -100}}, {'x', 3, {-800, -300}}, {'x', 3, {-800, -300}},
        {'z', 2, {-400, -100}},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(app.GetZoom(), step.zoom) << static_cast<char>(step.key);
        EXPECT_EQ(ScrollOf(app), step.scroll) << static_cast<char>(step.key);
        EXPECT_EQ(app.GetMapPicture(),
                  app.FindSprite("SPRITE_MAP_" + std::to_string(step.zoom) + "x", true));
    }
    // The map picture of the zoom stands at the scroll position; a map point stands where the
    // mapping puts it.
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.25f});
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, Pixmap(*app.GetMapPicture(), -400, -100)), 1);
    // At zoom 2 the scroll is (−400, −100), so map point (0.5, 0.25) maps to −400 + 0.5 × 1600 =
    // 400 and −100 + 0.25 × 1600 = 300.
    EXPECT_EQ(car->GetScreenPosition(), glm::vec2(400, 300));
}

TEST_F(App2DTest, DraggingMovesTheMapOnlyWhileAButtonIsDown) {
    App2D& app = OpenRecording();
    Move(300, 300);
    // A move without a pressed button leaves the scroll as it is.
    EXPECT_EQ(ScrollOf(app), Point(0, 80));
    Press(100, 100, 3);
    EXPECT_TRUE(app.IsDragging());
    Move(150, 120);
    Move(140, 110);
    Release(140, 110, 3);
    EXPECT_FALSE(app.IsDragging());
    // The drag goes from (100, 100) to (140, 110), adding (40, 10) to (0, 80); the move through
    // (150, 120) on the way does not change the result.
    EXPECT_EQ(ScrollOf(app), Point(40, 90));
    Move(0, 0);
    EXPECT_EQ(ScrollOf(app), Point(40, 90));
    // No bounds but the ones that keep every coordinate an int.
    for (int i = 0; i < 1100; ++i) {
        Press(0, 0, 1);
        Move(1'000'000, 1'000'000);
        Release(1'000'000, 1'000'000, 1);
    }
    // After 1100 drags of up to a million pixels each, both axes sit exactly at kScrollLimit, and
    // the following frame must still draw.
    EXPECT_EQ(ScrollOf(app), Point(MapView::kScrollLimit, MapView::kScrollLimit));
    DrawFrame();
}

TEST_F(App2DTest, TogglesCycleAndTheHelpBarShowsThem) {
    App2D& app = OpenRecording();
    struct Step {
        const char* keys;
        const char* on;
    };
    // Traced from the steps: r and R both advance the range through off, vehicles, both and towns.
    // s and S both advance the dots through off, flag, both and relay. v, l, g, b and t turn their
    // windows off, their capitals turn them back on, and d, a and c toggle.
    const Step steps[] = {
        {"", "V L G B T C"},
        {"r", "V L G B T rv C"},
        {"r", "V L G B T rv rt C"},
        {"R", "V L G B T rt C"},
        {"r", "V L G B T C"},
        {"s", "V L G B T C s1"},
        {"s", "V L G B T C s1 s2"},
        {"S", "V L G B T C s2"},
        {"s", "V L G B T C"},
        {"vlgbt", "C"},
        {"dac", "D A"},
        {"C", "D C A"},
        {"VLGBTda", "V L G B T C"},
    };
    for (const Step& step : steps) {
        for (const char* key = step.keys; *key; ++key)
            Key(*key);
        EXPECT_EQ(On(app.GetToggles()), step.on) << step.keys;
    }
    Key('r');
    // Range and dots are left on, so the R and S segments below are green.
    Key('s');
    // Key letters green while on, red while off; X and Z always green.
    const int green = GetPaletteColor(PaletteColor::Green);
    const int red = GetPaletteColor(PaletteColor::Red);
    const int white = GetPaletteColor(PaletteColor::White);
    struct Segment {
        std::string text;
        int colour;
    };
    const std::vector<Segment> expected = {
        {"V", green},
        {" - toggle infos for vehicles      ", white},
        {"L", green},
        {" - toggle infos for locations      ", white},
        {"D", red},
        {" - toggle agent details      ", white},
        {"G", green},
        {" - toggle charts      ", white},
        {"B", green},
        {" - toggle batches      ", white},
        {"T", green},
        {" - toggle actions", white},
        {"              R", green},
        {" - switch visibility range      ", white},
        {"C", green},
        {" - toggle communication      ", white},
        {"A", red},
        {" - toggle accessibility      ", white},
        {"S", green},
        {" - switch stand-in dots      ", white},
        {"X", green},
        {" / ", white},
        {"Z", green},
        {" - zoom in/out", white},
    };
    const TextWindow& bar = *app.GetHelpWindow();
    ASSERT_EQ(bar.GetLineCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < bar.GetLineCount(); ++i) {
        EXPECT_EQ(bar.GetLine(i)->GetText(), expected[i].text) << i;
        EXPECT_EQ(bar.GetLine(i)->GetColour(), expected[i].colour) << i;
    }
    // The second line starts below the first.
    EXPECT_GT(bar.GetLine(12)->GetY(), bar.GetLine(11)->GetY());
    // The bar is centred on the 640-wide canvas, with its bottom 5 pixels above the canvas's 480.
    EXPECT_EQ(bar.GetX(), (640 - bar.GetWidth(true)) / 2);
    EXPECT_EQ(bar.GetY() + bar.GetHeight(true), 480 - 5);
}

TEST_F(App2DTest, TheFrameRateKeysStopAtTwoAndPrintTheRate) {
    App2D& app = OpenRecording("FPS=3");
    // From FPS=3, the first '[' gives 2, the second stays at 2, and ']' gives 3; each key prints
    // the rate.
    EXPECT_EQ(CaptureStdout([&] {
                  Key('[');
                  Key('[');
                  Key(']');
              }),
              "FPS=2\nFPS=2\nFPS=3\n");
    EXPECT_EQ(app.GetFPS(), 3);
}

TEST_F(App2DTest, WhileTheAnalyserIsShownItTakesEveryClick) {
    App2D& app = OpenRecording();
    const bool graphed = g_comAnalyzer.IsGraphed(1);
    // The key four past F1 switches the analyser on here and off again below.
    Key(engine::kKeyF1 + 4);
    ASSERT_TRUE(app.IsAnalyzerShown());
    // While the analyser is shown, each press at (5, 20) flips the graph flag of 1 instead of
    // dragging, so two presses restore it.
    Press(5, 20, 1);
    EXPECT_FALSE(app.IsDragging());
    EXPECT_NE(g_comAnalyzer.IsGraphed(1), graphed);
    Press(5, 20, 1);
    EXPECT_EQ(g_comAnalyzer.IsGraphed(1), graphed);
    Key(engine::kKeyF1 + 4);
    Press(5, 20, 1);
    EXPECT_TRUE(app.IsDragging());
    EXPECT_EQ(g_comAnalyzer.IsGraphed(1), graphed);
}

TEST_F(App2DTest, AgentRowsTakeClicksOnlyWhenDetailsAreShown) {
    App2D& app = OpenRecording();
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.5f});
    const int white = GetPaletteColor(PaletteColor::White);
    AgentsWindow* window =
        car->CreateAgentsWindow(app.FindFont("FONT_WINDOW_REGULAR", true), white, 0, white);
    car->AddAgent(new HostedAgent("driver", 1, car));
    DrawFrame();
    // Collapsed: a click on the window drags.
    MoveMouse(window->GetX() + 2, window->GetY() + 2);
    ASSERT_EQ(app.GetHover().GetHoveredWindow(), window);
    Press(window->GetX() + 2, window->GetY() + 2, 1);
    EXPECT_TRUE(app.IsDragging());
    Release(0, 0, 1);
    // Expanded: a left click on the row toggles the agent's selection and does not drag.
    Key('d');
    DrawFrame();
    const TextLine& row = *window->GetAgentLine(0);
    const int rowX = window->GetX() + row.GetX() + 2;
    // This is the middle of the first agent row on screen: the window's top, plus its icon row and
    // info height, plus a border of 2, plus the row's own y and half its height.
    const int rowY = window->GetY() + window->GetIconRowHeight() + window->GetInfoHeight() + 2 +
                     row.GetY() + row.GetHeight() / 2;
    MoveMouse(rowX, rowY);
    // A press with button 2 on the row drags and selects nothing.
    Press(rowX, rowY, 2);
    EXPECT_TRUE(app.IsDragging()) << "only button 1 selects";
    Release(rowX, rowY, 2);
    EXPECT_FALSE(window->IsAgentSelected(0));
    Press(rowX, rowY, 1);
    EXPECT_TRUE(window->IsAgentSelected(0));
    EXPECT_FALSE(app.IsDragging());
    Press(rowX, rowY, 1);
    EXPECT_FALSE(window->IsAgentSelected(0));
    // Off the rows the click drags again.
    Press(window->GetX() + 2, window->GetY() + 2, 1);
    EXPECT_TRUE(app.IsDragging());
}

TEST_F(App2DTest, TheOverlayPaintsBackgroundMapObjectsHelpAndLogoInThatOrder) {
    App2D& app = OpenRecording();
    MapObject* town = MakeTown("town", 1, {0.25f, 0, 0.25f});
    MapObject* car = MakeCar("car", 2, {0.5f, 0, 0.25f});
    const std::vector<std::string> calls = DrawFrame();
    ASSERT_GE(calls.size(), 5u);
    // The first call fills the whole 640 × 480 canvas with the background colour.
    EXPECT_EQ(calls[0], "box 0 0 640 480 " + std::to_string(app.FindRGB(75, 96, 142)));
    EXPECT_EQ(calls[1], Pixmap(*app.GetMapPicture(), 0, 80));
    const SpriteEntry& townSprite = *town->GetSprite(1);
    const SpriteEntry& carSprite = *car->GetSprite(1);
    // At zoom 1 on 640 × 480 the scroll is (0, 80), so map (0.25, 0.25) maps to 0.25 × 640 = 160
    // and 80 + 160 = 240, and the car's 0.5 maps to 320. Each sprite is centred by taking off half
    // its size.
    EXPECT_EQ(calls[2], Pixmap(townSprite, static_cast<int>(160 - townSprite.GetWidth() / 2),
                               static_cast<int>(240 - townSprite.GetHeight() / 2)));
    EXPECT_EQ(calls[3], Pixmap(carSprite, static_cast<int>(320 - carSprite.GetWidth() / 2),
                               static_cast<int>(240 - carSprite.GetHeight() / 2)));
    EXPECT_TRUE(calls[4].starts_with("write ")) << "the help bar";
    const SpriteEntry& logo = *app.GetLogo();
    // The logo sits at the top right with a 10-pixel margin and is the frame's last call.
    EXPECT_EQ(calls.back(), Pixmap(logo, 640 - 10 - logo.GetWidth(), 10));
    // At zoom 3 the large sprites; the car stands at the screen's centre.
    Key('x');
    Key('x');
    const SpriteEntry& large = *car->GetSprite(3);
    // At zoom 3 the picture is 1920 wide, so the scroll x is 320 − 960 = −640 and the car's x is
    // −640 + 0.5 × 1920 = 320. Likewise y is −240 + 0.25 × 1920 = 240.
    EXPECT_EQ(
        Count(DrawFrame(), Pixmap(large, 320 - large.GetWidth() / 2, 240 - large.GetHeight() / 2)),
        1);
}

TEST_F(App2DTest, DotsBySizeClassOnHiddenObjectsToo) {
    App2D& app = OpenRecording();
    MapObject* flagged = MakeCar("flagged", 1, {0.5f, 0, 0.25f});
    flagged->AddAgent(new HostedAgent("driver", 1, flagged));
    flagged->SetRelayFlag(true);
    flagged->Hide();
    MapObject* relay = MakeTown("relay", 2, {0.25f, 0, 0.25f});
    relay->SetRelayFlag(true);
    // An agent together with the relay flag sets the first dot flag; the relay flag alone does
    // not.
    ASSERT_TRUE(flagged->GetDot1Flag());
    ASSERT_FALSE(relay->GetDot1Flag());
    DrawFrame();
    // After a frame with dots off, the dot sprite is not yet in the cache.
    EXPECT_EQ(app.FindSprite("SPRITE_DOT1_SMALL", false), nullptr) << "loaded at the first use";
    Key('s');
    Key('s');
    struct Case {
        int zoom;
        const char* size;
        int offset;
    };
    // The second dot is shifted down and right by 5, 7 or 10 pixels as the zoom rises, while the
    // first dot stays centred.
    const Case cases[] = {{1, "SMALL", 5}, {2, "MEDIUM", 7}, {3, "LARGE", 10}};
    for (const Case& c : cases) {
        // One step of zoom per case.
        if (app.GetZoom() < c.zoom)
            Key('x');
        ASSERT_EQ(app.GetZoom(), c.zoom);
        const std::vector<std::string> calls = DrawFrame();
        const SpriteEntry& dot1 = *app.FindSprite(std::string("SPRITE_DOT1_") + c.size, true);
        const SpriteEntry& dot2 = *app.FindSprite(std::string("SPRITE_DOT2_") + c.size, true);
        const auto at = [&](const MapObject& object, const SpriteEntry& dot, int offset) {
            const glm::vec2 p = object.GetScreenPosition();
            // For a point (320, 240), a 6-pixel dot and offset 5, this gives (320 − 3 + 5, 240 − 3
            // + 5) = (322, 242).
            return Pixmap(dot, static_cast<int>(p.x - dot.GetWidth() / 2 + offset),
                          static_cast<int>(p.y - dot.GetHeight() / 2 + offset));
        };
        EXPECT_EQ(Count(calls, at(*flagged, dot1, 0)), 1) << c.zoom;
        // The flagged object is hidden, yet both of its dots are drawn.
        EXPECT_EQ(Count(calls, at(*flagged, dot2, c.offset)), 1) << c.zoom;
        EXPECT_EQ(Count(calls, at(*relay, dot2, c.offset)), 1) << c.zoom;
        EXPECT_EQ(Count(calls, at(*relay, dot1, 0)), 0) << c.zoom;
    }
}

TEST_F(App2DTest, ObjectsAndTheirDotsStandWithinTheScreenLimitWhereverTheirPlacesLie) {
    App2D& app = OpenRecording();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MapObject* lost = MakeCar("lost", 1, {nan, 0, nan});
    MapObject* far = MakeTown("far", 2, {1e30f, 0, -1e30f});
    for (MapObject* object : {lost, far}) {
        object->AddAgent(new HostedAgent(object->GetName() + " driver", 1, object));
        object->SetRelayFlag(true);
    }
    Key('s');
    Key('s');
    const std::vector<std::string> calls = DrawFrame();
    const SpriteEntry& dot1 = *app.FindSprite("SPRITE_DOT1_SMALL", true);
    const SpriteEntry& dot2 = *app.FindSprite("SPRITE_DOT2_SMALL", true);
    const int limit = kScreenLimit;
    // A NaN position clamps to (−limit, −limit). For the far town, the x of 1e30 gives +limit and
    // the z of −1e30 gives −limit.
    const std::vector<std::string> expected = {
        Pixmap(*lost->GetSprite(1), -limit, -limit),
        Pixmap(dot1, -limit, -limit),
        Pixmap(dot2, -limit, -limit),
        Pixmap(*far->GetSprite(1), limit, -limit),
        Pixmap(dot1, limit, -limit),
        Pixmap(dot2, limit, -limit),
    };
    for (const std::string& call : expected)
        EXPECT_EQ(Count(calls, call), std::count(expected.begin(), expected.end(), call)) << call;
}

TEST_F(App2DTest, VLAndGShowTheirWindowListsAndEachAgentsWindowHasItsLeaderLine) {
    App2D& app = OpenRecording();
    // Distinct colours let each window's boxes and lines be told apart by the colour that ends
    // each call.
    constexpr int kCarBackground = 0x010101, kCarFrame = 0x020202;
    constexpr int kTownBackground = 0x030303, kTownFrame = 0x040404;
    constexpr int kChartBackground = 0x050505;
    const FontEntry* font = app.FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    // Screen points (320, 240) and (160, 240); window anchors 15 pixels above.
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.25f});
    car->CreateAgentsWindow(font, white, kCarBackground, kCarFrame);
    car->AddChart("load", font, white, kChartBackground, white)->AddBar("rice", white, 50);
    MapObject* town = MakeTown("town", 2, {0.25f, 0, 0.25f});
    town->CreateAgentsWindow(font, white, kTownBackground, kTownFrame);

    std::vector<std::string> calls = DrawFrame();
    // The leader line runs from the window anchor, 15 pixels up, down to the object's point, for
    // example (320, 225) to (320, 240).
    const int carLeader = IndexOf(calls, "line 320 225 320 240 " + std::to_string(kCarFrame));
    const int townLeader = IndexOf(calls, "line 160 225 160 240 " + std::to_string(kTownFrame));
    ASSERT_NE(carLeader, -1);
    ASSERT_NE(townLeader, -1) << "the town's agents window has its leader line";
    // Each leader line lies under its own window.
    const auto boxAfter = [&](int from, int colour) {
        const std::vector<std::string> rest(calls.begin() + from, calls.end());
        return CountIn(rest, "box ", colour);
    };
    EXPECT_EQ(boxAfter(carLeader, kCarBackground), 1);
    EXPECT_EQ(boxAfter(townLeader, kTownBackground), 1);
    EXPECT_EQ(CountIn(calls, "box ", kChartBackground), 1);

    struct Case {
        char key;
        int car;
        int town;
        int chart;
    };
    // Each key hides its list, the next case's key on top of it; then all come back.
    const Case cases[] = {{'v', 0, 1, 1}, {'l', 0, 0, 1}, {'g', 0, 0, 0},
                          {'V', 1, 0, 0}, {'L', 1, 1, 0}, {'G', 1, 1, 1}};
    for (const Case& c : cases) {
        Key(c.key);
        calls = DrawFrame();
        EXPECT_EQ(CountIn(calls, "box ", kCarBackground), c.car) << c.key;
        EXPECT_EQ(CountIn(calls, "line ", kCarFrame) > 0, c.car == 1) << c.key;
        EXPECT_EQ(CountIn(calls, "box ", kTownBackground), c.town) << c.key;
        EXPECT_EQ(CountIn(calls, "line ", kTownFrame) > 0, c.town == 1) << c.key;
        EXPECT_EQ(CountIn(calls, "box ", kChartBackground), c.chart) << c.key;
    }
}

TEST_F(App2DTest, EachRStateDrawsTheRangeCirclesOfItsKinds) {
    App2D& app = OpenRecording();
    MakeCar("car", 1, {0.5f, 0, 0.25f})->SetRadius(20);
    MakeTown("town", 2, {0.25f, 0, 0.25f})->SetRadius(30);
    const int vehicles = app.FindRGB(150, 137, 98);
    const int towns = app.FindRGB(120, 140, 192);
    struct Case {
        const char* state;
        int vehicleChords;
        int townChords;
    };
    // Each r press advances one state, and each circle is drawn as 32 chords.
    const Case cases[] = {{"vehicles", 32, 0}, {"both", 32, 32}, {"towns", 0, 32}, {"off", 0, 0}};
    const std::vector<std::string> unset = DrawFrame();
    // The range circles start off, so the first frame draws no chords.
    EXPECT_EQ(CountIn(unset, "line ", vehicles) + CountIn(unset, "line ", towns), 0);
    for (const Case& c : cases) {
        Key('r');
        const std::vector<std::string> calls = DrawFrame();
        EXPECT_EQ(CountIn(calls, "line ", vehicles), c.vehicleChords) << c.state;
        EXPECT_EQ(CountIn(calls, "line ", towns), c.townChords) << c.state;
    }
}

TEST_F(App2DTest, AClickOnARequestListLineDragsTheMapAndSelectsNothing) {
    App2D& app = OpenRecording();
    MapObject* town = MakeTown("town", 1, {0.25f, 0, 0.5f});
    const FontEntry* font = app.FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    AgentsWindow* window = town->CreateAgentsWindow(font, white, 0, white);
    town->AddAgent(new HostedAgent("HumRed", 1, town));
    window->SelectAgent(0, true);
    auto* requests = new RequestListWindow("", font, white, 0, white);
    requests->AddLine("r1");
    requests->AddLine("r2");
    window->SetChild(requests);
    // The list stands beside the agents window once that has its size, from the second frame.
    DrawFrame();
    DrawFrame();
    const TextLine& line = *requests->GetLine(1);
    const int x = requests->GetX() + line.GetX() + 2;
    const int y = requests->GetY() + line.GetY() + line.GetHeight() / 2;
    ASSERT_EQ(requests->LineAt(x, y), 1);
    MoveMouse(x, y);
    ASSERT_EQ(app.GetHover().GetHoveredWindow(), requests);
    ASSERT_EQ(requests->LineAt(x, y), 1);
    const Point scroll = ScrollOf(app);
    Press(x, y, 1);
    EXPECT_TRUE(app.IsDragging());
    Move(x + 30, y + 10);
    Release(x + 30, y + 10, 1);
    EXPECT_FALSE(requests->IsSelected(1));
    EXPECT_EQ(requests->FirstSelected(), std::nullopt);
    // The scroll moves by the drag's (30, 10), and no line is selected.
    EXPECT_EQ(ScrollOf(app), Point(scroll.first + 30, scroll.second + 10));
}

TEST_F(App2DTest, HiddenObjectsWindowsStayUndrawnAndFreeBatchWindowsAreDrawn) {
    App2D& app = OpenRecording();
    const FontEntry* font = app.FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.25f});
    BatchInfoWindow* owned = car->CreateBatchWindow(font, white, 0, white);
    owned->AddText("owned", true);
    auto* free = new BatchInfoWindow("", nullptr, font, white, 0, white);
    free->AddText("free", true);
    free->SetWorldPosition({0.25f, 0.25f, 0.0f});
    app.GetBatchWindows().AddWindow(free);
    car->Hide();
    const std::string arrow =
        "pixmap " + std::to_string(app.FindSprite("SPRITE_BATCH_ARROW", true)->GetWidth());
    std::vector<std::string> calls = DrawFrame();
    // The hidden car's batch window is not drawn, but the free window is; once the car is shown
    // there are two arrows, and b hides both.
    EXPECT_EQ(Count(calls, arrow), 1);
    car->Show();
    calls = DrawFrame();
    EXPECT_EQ(Count(calls, arrow), 2);
    Key('b');
    calls = DrawFrame();
    EXPECT_EQ(Count(calls, arrow), 0);
}

TEST_F(App2DTest, TheHoverStackIsBuiltOnEveryFifthFrame) {
    App2D& app = OpenRecording();
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.5f});
    const int white = GetPaletteColor(PaletteColor::White);
    AgentsWindow* window =
        car->CreateAgentsWindow(app.FindFont("FONT_WINDOW_REGULAR", true), white, 0, white);
    DrawFrame();
    const int x = window->GetX() + 2, y = window->GetY() + 2;
    MoveMouse(x, y);
    MoveMouse(x, y);
    MoveMouse(x, y);
    // Counting the first DrawFrame as frame 1, the three MoveMouse calls are frames 2 to 4 and
    // build nothing. The copy appears on frame 5 and stays until frame 10 clears it.
    EXPECT_TRUE(app.GetHover().GetCopies().empty());
    MoveMouse(x, y);
    ASSERT_EQ(app.GetHover().GetCopies().size(), 1u);
    EXPECT_EQ(Count(DrawFrame(), "box 3 3 "), 1);
    // Off the window the copy stays drawn until the next pass, on the tenth frame.
    for (int frame = 7; frame < 10; ++frame) {
        MoveMouse(1, 1);
        EXPECT_EQ(app.GetHover().GetCopies().size(), 1u) << frame;
    }
    MoveMouse(1, 1);
    EXPECT_TRUE(app.GetHover().GetCopies().empty());
    EXPECT_EQ(Count(DrawFrame(), "box 3 3 "), 0);
}

TEST_F(App2DTest, AMissingWindowFontEndsTheStartAndTheHalfBuiltApplicationGoes) {
    // In a child, as the program would: the exit handler deletes the application whose
    // constructor ended the program.
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ExitGuard::Disarm();
            std::atexit(ExitCleanup);
            Open("FONT_WINDOW_REGULAR=fonts/missing.ttf");
        },
        ::testing::ExitedWithCode(1), "Cannot load font \"FONT_WINDOW_REGULAR\"");
}

TEST_F(App2DTest, NoFrameDrawsA3DView) {
    OpenRecording();
    MakeCar("car", 1, {0.5f, 0, 0.25f});
    // The keys cover zoom, the map toggle and every window and display toggle; no frame may record
    // a "view" call after them.
    for (const char key : std::string("xmvdlgbtacsr"))
        Key(key);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Count(DrawFrame(), "view"), 0);
}

} // namespace
