#include "tests/shell/app_fixture.h"
#include "tests/shell/scene_fixture.h"

#include "base/screen_coordinate.h"

#include <cmath>
#include <limits>

namespace {

class AppDrawing : public AppFixture {
protected:
    RecordingCanvas& Canvas() {
        Start();
        canvas_ = Record().canvas.get();
        app_ = &Make();
        return *canvas_;
    }
    TestApp& App() { return *app_; }

private:
    RecordingCanvas* canvas_ = nullptr;
    TestApp* app_ = nullptr;
};

TEST_F(AppDrawing, ThickLineIsThreeLinesPointEightApart) {
    RecordingCanvas& canvas = Canvas();
    App().DrawThickLine(10, 20, 30, 20, 7);
    App().DrawThickLine(5, 5, 5, 5, 7);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"line 10 20 30 20 7", "line 10 20.8 30 20.8 7",
                                        "line 10 19.2 30 19.2 7", "line 5 5 5 5 7",
                                        "line 5 5 5 5 7", "line 5 5 5 5 7"}));
}

TEST_F(AppDrawing, CircleIsThirtyTwoChordsClosingAtItsStart) {
    RecordingCanvas& canvas = Canvas();
    App().DrawCircle(100, 50, 10, 32, 3);
    ASSERT_EQ(canvas.lines.size(), 32u);
    EXPECT_FLOAT_EQ(canvas.lines.front().x1, 110);
    EXPECT_FLOAT_EQ(canvas.lines.front().y1, 50);
    EXPECT_NEAR(canvas.lines.back().x2, 110, 1e-4);
    EXPECT_NEAR(canvas.lines.back().y2, 50, 1e-4);
    for (size_t i = 1; i < canvas.lines.size(); ++i) {
        EXPECT_FLOAT_EQ(canvas.lines[i].x1, canvas.lines[i - 1].x2);
        EXPECT_FLOAT_EQ(canvas.lines[i].y1, canvas.lines[i - 1].y2);
        const double r = std::hypot(canvas.lines[i].x1 - 100.0, canvas.lines[i].y1 - 50.0);
        EXPECT_NEAR(r, 10, 1e-4);
    }
}

TEST_F(AppDrawing, TextSpritesBoxesAndPixelsPassStraightThrough) {
    RecordingCanvas& canvas = Canvas();
    FontEntry* font = App().LoadFont("F", kDejaVu);
    App().DrawText("Hi there", font, 3, 4, 9);
    App().DrawBox(1, 2, 0, 5, 9);
    App().DrawPixel(3.7, 4.2, 9);
    App().DrawPixel(-0.5, 2.9, 9);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"write 3 4 9 -1 Hi there", "box 1 2 0 5 9",
                                                      "pixel 3 4 9", "pixel 0 2 9"}));
    EXPECT_EQ(App().FindRGB(1, 2, 3), canvas.FindRGB(1, 2, 3));
}

TEST_F(AppDrawing, APixelAnywhereAFloatCanBeLandsWithinTheScreenLimit) {
    RecordingCanvas& canvas = Canvas();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    App().DrawPixel(nan, 1e30, 9);
    App().DrawPixel(-infinity, 3e9, 9);
    App().DrawPixel(infinity, -1e300, 9);
    const std::string limit = std::to_string(kScreenLimit);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"pixel -" + limit + " " + limit + " 9",
                                                      "pixel -" + limit + " " + limit + " 9",
                                                      "pixel " + limit + " -" + limit + " 9"}));
}

TEST_F(AppDrawing, DottedLineContinuesItsPatternAcrossSegments) {
    RecordingCanvas& canvas = Canvas();
    // Dots at 0, 3, 6 and 9; the next would lie at 12, 2 pixels (2/3 step) beyond the end.
    EXPECT_NEAR(App().DrawDottedLine(0, 0, 10, 0, 3, 1, 5, 0.0), 2.0 / 3.0, 1e-9);
    // Starting half a step in: 1.5, 4.5 and 7.5 round to 2, 5 and 8; next at 10.5.
    EXPECT_NEAR(App().DrawDottedLine(0, 1, 10, 1, 3, 1, 5, 0.5), 0.5 / 3.0, 1e-9);
    // Dots above one pixel are squares around the point.
    App().DrawDottedLine(20, 20, 20, 24, 4, 3, 5, 0.0);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"pixel 0 0 5", "pixel 3 0 5", "pixel 6 0 5", "pixel 9 0 5",
                                        "pixel 2 1 5", "pixel 5 1 5", "pixel 8 1 5",
                                        "box 19 19 3 3 5", "box 19 23 3 3 5"}));
    // A phase beyond the segment draws nothing and carries over.
    canvas.calls.clear();
    EXPECT_NEAR(App().DrawDottedLine(0, 0, 2, 0, 4, 1, 5, 1.0), 0.5, 1e-9);
    EXPECT_TRUE(canvas.calls.empty());
    // No step, no dots.
    EXPECT_EQ(App().DrawDottedLine(0, 0, 10, 0, 0, 1, 5, 0.25), 0.25);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(AppDrawing, LongDottedLinesDrawOnlyWhatLiesNearTheWindow) {
    RecordingCanvas& canvas = Canvas();
    const double next = App().DrawDottedLine(-1e9, 100, 1e9, 100, 10, 1, 5, 0.0);
    EXPECT_NEAR(next, 1.0, 1e-6);
    // 640 pixels wide: about 64 dots, all inside.
    EXPECT_GE(canvas.calls.size(), 63u);
    EXPECT_LE(canvas.calls.size(), 66u);
    for (const auto& call : canvas.calls) {
        int x = -1, y = -1, colour = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "pixel %d %d %d", &x, &y, &colour), 3) << call;
        EXPECT_GE(x, -2);
        EXPECT_LE(x, 642);
        EXPECT_EQ(y, 100);
    }
}

TEST_F(AppDrawing, SpritesAreDrawnThroughTheRenderer) {
    RecordingCanvas& canvas = Canvas();
    std::vector<unsigned char> pixel(4, 255);
    Write("dot.tga",
          std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\40\10", 18) + "\xff\xff\xff\xff");
    SpriteEntry* sprite = App().LoadSprite("DOT", "dot.tga");
    App().DrawSprite(sprite, -3, 7);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"pixmap 1x1 -3 7"});
}

// A view whose camera stands at the origin looking along +z: with the recording canvas's 640 × 480
// pixels the focal length is 384, so (x, y, z) lands at (320 + 384 x / z, 240 - 384 y / z).
class AppDrawing3D : public AppDrawing {
protected:
    RecordingCanvas& CanvasWithView() {
        RecordingCanvas& canvas = Canvas();
        App().SetView(std::make_unique<engine::View>(*App().GetEngine(), 640, 480));
        return canvas;
    }
};

TEST_F(AppDrawing3D, ProjectionCountsYFromTheTopAndRefusesPointsNotInFront) {
    CanvasWithView();
    float out[2] = {-1.0f, -1.0f};
    EXPECT_FALSE(App().ProjectToScreen({0.0f, 0.0f, 0.0f}, out));
    EXPECT_FALSE(App().ProjectToScreen({1.0f, 2.0f, -5.0f}, out));
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], -1.0f);
    ASSERT_TRUE(App().ProjectToScreen({10.0f, 5.0f, 10.0f}, out));
    EXPECT_FLOAT_EQ(out[0], 704.0f);
    EXPECT_FLOAT_EQ(out[1], 48.0f);
}

TEST_F(AppDrawing3D, LinesAreClippedWhereTheyMeetThePlaneZEqualsOne) {
    RecordingCanvas& canvas = CanvasWithView();
    // A behind the camera moves to t = (10 - 1) / (10 + 10) = 0.45 of the way from B: x = 5.5.
    App().DrawLine3D({0.0f, 0.0f, -10.0f}, {10.0f, 0.0f, 10.0f}, 1);
    // The same with the ends swapped.
    App().DrawLine3D({10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -10.0f}, 2);
    // Both behind: nothing. Between 0 and 1: not moved.
    App().DrawLine3D({0.0f, 0.0f, -1.0f}, {5.0f, 5.0f, 0.0f}, 3);
    App().DrawLine3D({0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, 4);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"line 2432 240 704 240 1", "line 704 240 2432 240 2",
                                        "line 320 240 320 -528 4"}));
    canvas.calls.clear();
    App().DrawThickLine3D({0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}, 5);
    EXPECT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(App().DrawDottedLine3D({0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -2.0f}, 4, 1, 5, 0.5), 0.0);
    EXPECT_FALSE(App().DrawPixel3D({0.0f, 0.0f, -1.0f}, 6));
    EXPECT_TRUE(App().DrawPixel3D({0.0f, 0.0f, 2.0f}, 6));
    EXPECT_EQ(canvas.calls.back(), "pixel 320 240 6");
}

TEST_F(AppDrawing3D, TheFrameDrawsTheViewUnderTheOverlayWhileThe3DViewIsOn) {
    RecordingCanvas& canvas = CanvasWithView();
    App().overlay = [](TestApp& app) { app.DrawBox(1, 1, 1, 1, 0); };
    Frame();
    App().SetDraw3D(false);
    Frame();
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"view", "box 1 1 1 1 0", "box 1 1 1 1 0"}));
}

// Ground circles around (95, 50) of radius 10 on a 100 × 100 terrain of raw height 200 (height
// scale 1): the points beyond x = 100 lie off the terrain, at the clamped height 128.
class GroundCircle : public SceneFixture {
protected:
    static constexpr double kX = 95, kZ = 50, kR = 10;

    // Loads the map with its one camera at the position, looking along forward, and the
    // recording canvas in place of the video driver.
    RecordingCanvas& OpenLooking(const std::string& position, const std::string& forward,
                                 const std::string& up) {
        FixtureMap map;
        map.raw = [](int, int) { return 200; };
        map.cameras = R"([{ "sector": "world", "position": )" + position + R"(, "forward": )" +
                      forward + R"(, "up": )" + up + "}]";
        WriteMap(map);
        Start(SceneConfig());
        RecordingCanvas* canvas = Record().canvas.get();
        app_ = &Make();
        EXPECT_TRUE(app_->LoadMap("map.json"));
        return *canvas;
    }
    // Point k of the 32-gon, with the height that the terrain gives it.
    static engine::Vec3 Point(int k) {
        const double angle = k * (static_cast<double>(static_cast<float>(2.0 * M_PI)) / 32);
        const double x = k % 32 == 0 ? kX + kR : kX + kR * std::cos(angle);
        const double z = k % 32 == 0 ? kZ : kZ + kR * std::sin(angle);
        return {static_cast<float>(x), x > 100 ? 128.0f : 200.0f, static_cast<float>(z)};
    }
    engine::Vec2 Screen(const engine::Vec3& world) {
        float out[2] = {NAN, NAN};
        EXPECT_TRUE(app_->ProjectToScreen(world, out));
        return {out[0], out[1]};
    }
    static void ExpectAt(float x, float y, const engine::Vec2& at, double near) {
        EXPECT_NEAR(x, at.x, near);
        EXPECT_NEAR(y, at.y, near);
    }
    // Chord k (from point k - 1 to point k) as drawn in full.
    void ExpectChord(const RecordingCanvas::Line& line, int k) {
        SCOPED_TRACE("chord " + std::to_string(k));
        ExpectAt(line.x1, line.y1, Screen(Point(k - 1)), 1e-3);
        ExpectAt(line.x2, line.y2, Screen(Point(k)), 1e-3);
    }
    // The point of chord k where it meets the world plane z = planeZ.
    static engine::Vec3 ChordAt(int k, float planeZ) {
        const engine::Vec3 a = Point(k - 1), b = Point(k);
        return a + (b - a) * ((planeZ - a.z) / (b.z - a.z));
    }
};

TEST_F(GroundCircle, SeenFromAboveAllThirtyTwoChordsLieOnTheTerrainAndClose) {
    RecordingCanvas& canvas = OpenLooking("[95, 400, 50]", "[0, -1, 0]", "[0, 0, 1]");
    app_->DrawGroundCircle(kX, kZ, kR, 32, 7);
    ASSERT_EQ(canvas.lines.size(), 32u);
    for (int k = 1; k <= 32; ++k)
        ExpectChord(canvas.lines[k - 1], k);
    EXPECT_EQ(canvas.lines.back().x2, canvas.lines.front().x1);
    EXPECT_EQ(canvas.lines.back().y2, canvas.lines.front().y1);
    EXPECT_TRUE(canvas.calls.front().ends_with(" 7")) << canvas.calls.front();
}

TEST_F(GroundCircle, ChordsBehindTheCameraAreSkippedAndThoseAcrossItClipped) {
    // Looking along +z from z = 45: the points with z below 45 lie behind the camera, the plane
    // z = 1 of the camera is the world plane z = 46. Points 19 to 29 lie behind; chords 19 and 30
    // cross the camera's plane; chords 20 to 29 are wholly behind.
    RecordingCanvas& canvas = OpenLooking("[95, 150, 45]", "[0, 0, 1]", "[0, 1, 0]");
    app_->DrawGroundCircle(kX, kZ, kR, 32, 7);
    ASSERT_EQ(canvas.lines.size(), 22u);
    for (int k = 1; k <= 18; ++k)
        ExpectChord(canvas.lines[k - 1], k);
    const RecordingCanvas::Line& cutAtItsEnd = canvas.lines[18];
    ExpectAt(cutAtItsEnd.x1, cutAtItsEnd.y1, Screen(Point(18)), 1e-3);
    ExpectAt(cutAtItsEnd.x2, cutAtItsEnd.y2, Screen(ChordAt(19, 46)), 0.05);
    const RecordingCanvas::Line& cutAtItsStart = canvas.lines[19];
    ExpectAt(cutAtItsStart.x1, cutAtItsStart.y1, Screen(ChordAt(30, 46)), 0.05);
    ExpectAt(cutAtItsStart.x2, cutAtItsStart.y2, Screen(Point(30)), 1e-3);
    ExpectChord(canvas.lines[20], 31);
    ExpectChord(canvas.lines[21], 32);
}

} // namespace
