// The 2D program in a real X window under Xvfb, driven by xdotool as a user drives it: the map
// dragged with the left button, then zoomed in with X; the screen must show the map picture where
// the drag and the zoom put it, and ESC ends the program with exit code 0.
#include "engine/image.h"
#include "tests/programs/view2d_data_set.h"
#include "tests/programs/xvfb_session.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The share of sample points of the screen, among those where the map stands, at which the shot
// shows the map picture with its top-left corner at the scroll position.
double Matching(const Picture& shot, const engine::Image& map, int scrollX, int scrollY) {
    int inside = 0, matching = 0;
    for (int y = 120; y < 480; y += 40)
        for (int x = 40; x < 760; x += 40) {
            const int mx = x - scrollX, my = y - scrollY;
            if (x >= shot.width || y >= shot.height || mx < 0 || my < 0 || mx >= map.width ||
                my >= map.height)
                continue;
            ++inside;
            const Picture::Rgb got = shot.At(x, y);
            const std::uint8_t* want = map.Pixel(mx, my);
            matching += std::abs(got.r - want[0]) <= 3 && std::abs(got.g - want[1]) <= 3 &&
                        std::abs(got.b - want[2]) <= 3;
        }
    return inside == 0 ? 0.0 : static_cast<double>(matching) / inside;
}

using View2DRealWindowTest = View2DDataSetTest;

TEST_F(View2DRealWindowTest, DraggedAndZoomedTheWindowShowsTheMapWhereTheyPutIt) {
    UseDataSet("USE_NETWORK=false\nFPS=25\nAPPLICATION_TITLE=tavril2d window test");
    const std::optional<engine::Image> map1 =
        engine::LoadImage(TAVRIL_DATA_DIR "/maps/map_800_1x.png");
    const std::optional<engine::Image> map2 =
        engine::LoadImage(TAVRIL_DATA_DIR "/maps/map_800_2x.png");
    ASSERT_TRUE(map1 && map2);
    const auto shows = [](const engine::Image& map, int scrollX, int scrollY) {
        return [&map, scrollX, scrollY](const Picture& shot) {
            return Matching(shot, map, scrollX, scrollY) > 0.8;
        };
    };

    XvfbSession session(Dir(), 800, 600, "tavril2d",
                        {"-video=opengl", "-canvas=x11", "-mode=800x600"});
    ASSERT_TRUE(session.FocusWindow("tavril2d window test")) << session.Program().Out();
    // The map at zoom 1 where the program starts it, scrolled to (0, 100): the program runs.
    ASSERT_GT(Matching(session.WaitForScreen(shows(*map1, 0, 100)), *map1, 0, 100), 0.8);

    // Dragged by (50, 40) with the left button.
    session.Xdotool({"mousemove", "--window", "WINDOW", "400", "300", "mousedown", "1"});
    session.Xdotool({"mousemove", "--window", "WINDOW", "425", "320"});
    session.Xdotool({"mousemove", "--window", "WINDOW", "450", "340", "mouseup", "1"});
    EXPECT_GT(Matching(session.WaitForScreen(shows(*map1, 50, 140)), *map1, 50, 140), 0.8);

    // Zoomed in about the centre (400, 300): the 2x picture at (-300, -20). Not dragged it
    // would stand at (-400, -100).
    session.Xdotool({"key", "x"});
    const Picture zoomed = session.WaitForScreen(shows(*map2, -300, -20));
    ASSERT_EQ(zoomed.width, 800);
    ASSERT_EQ(zoomed.height, 600);
    EXPECT_GT(Matching(zoomed, *map2, -300, -20), 0.8);
    EXPECT_LT(Matching(zoomed, *map2, -400, -100), 0.5);

    session.Xdotool({"key", "Escape"});
    const RunResult run = session.WaitForEnd();
    EXPECT_FALSE(run.stopped) << "ESC did not end the program";
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

} // namespace
