#include "engine/unseen_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DriverCase {
    const char* picked;      // the video driver SDL opened the window on
    const char* canvas;      // -canvas, "" when not given
    const char* environment; // SDL_VIDEODRIVER, null when unset
    bool warned;
};

// A window is warned of when it opened on a driver without a screen that nobody asked for.
TEST(UnseenWindow, IsWarnedOfOnADriverWithoutAScreenThatNobodyAskedFor) {
    const DriverCase cases[] = {
        {"offscreen", "", nullptr, true},
        {"dummy", "", nullptr, true},
        // SDL ignores an empty SDL_VIDEODRIVER: it asks for nothing.
        {"offscreen", "", "", true},
        {"dummy", "", "", true},
        {"offscreen", "", "offscreen", false},
        {"dummy", "", "dummy", false},
        {"offscreen", "offscreen", nullptr, false},
        {"dummy", "dummy", "", false},
        // Asked for another driver, SDL went on to this one: still asked for.
        {"offscreen", "", "wayland,offscreen", false},
        {"offscreen", "x11,offscreen", nullptr, false},
        // Drivers with a screen.
        {"x11", "", nullptr, false},
        {"wayland", "", "", false},
        {"kmsdrm", "", nullptr, false},
        {"x11", "x11", "x11", false},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(std::string("picked ") + c.picked + ", -canvas=\"" + c.canvas +
                     "\", SDL_VIDEODRIVER " +
                     (c.environment ? "\"" + std::string(c.environment) + "\"" : "unset"));
        EXPECT_EQ(engine::UnseenWindowWarning(c.picked, c.canvas, c.environment).has_value(),
                  c.warned);
    }
}

TEST(UnseenWindow, TheWarningNamesTheDriverAndTheWaysToRunWithoutADisplay) {
    EXPECT_EQ(engine::UnseenWindowWarning("dummy", "", nullptr),
              "Warning: No display: the window opens on SDL's \"dummy\" video driver, where "
              "nobody can see it; use -video=null or xvfb-run to run without a display!\n");
}

} // namespace
