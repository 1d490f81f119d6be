/*
 * Tests the application's start: FPS and screen size read from configuration and command-line
 * options, and the fatal error line printed for each missing service, failed plugin step and bad
 * FPS value. Each fatal case calls Start before Make and registers ExitCleanup with atexit inside
 * EXPECT_FATAL_EXIT_PRINTING. The loops then call ExitCleanup themselves before the next Start, so
 * no case inherits the last one's state.
 */
#include "tests/shell/app_fixture.h"

#include "base/exit_cleanup.h"
#include "engine/keyboard.h"

#include <cstdlib>

namespace {

class AppStartup : public AppFixture {};

TEST_F(AppStartup, ReadsFpsAndTheScreenSize) {
    // The leading plus sign is accepted, so FPS=+25 reads as 25; -mode sets the screen size.
    Start("FPS=+25\nAPPLICATION_TITLE=Title\n", {"-video=null", "-mode=800x600"});
    TestApp& app = Make();
    EXPECT_EQ(g_app, &app);
    EXPECT_EQ(app.GetFPS(), 25);
    EXPECT_EQ(app.GetScreenWidth(), 800);
    EXPECT_EQ(app.GetScreenHeight(), 600);
    // No popup menu exists until one is opened.
    EXPECT_EQ(app.GetPopupMenu(), nullptr);
}

TEST_F(AppStartup, TheLargestFpsIsTheLargestInt) {
    Start("FPS=2147483647\n");
    // 2147483647 is the largest int; one more, 2147483648, is rejected as out of range in
    // ConfigurationFailures.
    EXPECT_EQ(Make().GetFPS(), 2147483647);
}

TEST_F(AppStartup, WithoutAWindowTheTitleIsNotRead) {
    // The configuration has no APPLICATION_TITLE and the start still succeeds.
    Start("FPS=30\n");
    TestApp& app = Make();
    EXPECT_EQ(app.GetFPS(), 30);
}

// Every way the start can fail prints its line and ends with exit code 1; the exit handler then
// deletes the half-built application, which the sanitizer build checks.
TEST_F(AppStartup, EachMissingPieceEndsTheProgramWithItsLine) {
    struct Case {
        const char* withheld;
        const char* line;
    };
    const Case cases[] = {
        {"iVFS", "Cannot init iVFS!"},
        {"iEngine", "Cannot init iEngine!"},
        {"iLoader", "Cannot init iLoader!"},
        {"iGraphics3D", "Cannot init iGraphics3D!"},
        {"iGraphics2D", "Cannot init iGraphics2D!"},
        {"iVirtualClock", "Cannot init iVirtualClock!"},
        {"iKeyboardDriver", "Cannot init iKeyboardDriver!"},
        {"iFontServer", "Cannot init iFontServer!"},
        {"iTextureManager", "Cannot init iTextureManager!"},
    };
    for (const auto& c : cases) {
        Start();
        EXPECT_FATAL_EXIT_PRINTING(
            {
                std::atexit(ExitCleanup);
                setenv("TAVRIL_TEST_WITHHOLD", c.withheld, 1);
                Make();
            },
            std::string("^\nError: ") + c.line + "\n\n$");
        // Called again after each case, before the loop's next Start.
        ExitCleanup();
    }
}

TEST_F(AppStartup, AWindowThatCannotOpenIsReportedAsThePlugins) {
    // The -canvas option names a window system that does not exist; the failure is reported as a
    // plugin init error.
    Start("FPS=25\nAPPLICATION_TITLE=T\n", {"-video=opengl", "-canvas=no-such-window-system"});
    EXPECT_FATAL_EXIT_PRINTING(
        {
            std::atexit(ExitCleanup);
            Make();
        },
        "^\nError: Cannot init plugins!\n\n$");
}

// The video driver's plug-in needs the keyboard driver that the environment makes; without it
// the plug-in request fails.
TEST_F(AppStartup, APluginRequestThatFailsIsReported) {
    Start();
    // An empty shared_ptr takes the keyboard driver's place in the environment.
    g_environment->Register(std::shared_ptr<engine::KeyboardDriver>());
    EXPECT_FATAL_EXIT_PRINTING(
        {
            std::atexit(ExitCleanup);
            Make();
        },
        "^\nError: Cannot load plugins!\n\n$");
}

TEST_F(AppStartup, ConfigurationFailures) {
    struct Case {
        const char* config;
        const char* line;
    };
    // Zero, negatives and a value far below the int range all give the "at least 1" line, while
    // 2147483648 gives out of range; text that is not wholly digits, an empty value included, is
    // not a whole number.
    const Case cases[] = {
        {"APPLICATION_TITLE=T\n", "Config parameter \"FPS\" not found!"},
        {"FPS=0\n", "Config parameter \"FPS\" must be at least 1!"},
        {"FPS=-3\n", "Config parameter \"FPS\" must be at least 1!"},
        {"FPS=-99999999999\n", "Config parameter \"FPS\" must be at least 1!"},
        {"FPS=2147483648\n", "Config parameter \"FPS\" out of range!"},
        {"FPS=fast\n", "Config parameter \"FPS\" must be a whole number!"},
        {"FPS=25fps\n", "Config parameter \"FPS\" must be a whole number!"},
        {"FPS=2.5\n", "Config parameter \"FPS\" must be a whole number!"},
        {"FPS=\n", "Config parameter \"FPS\" must be a whole number!"},
    };
    for (const auto& c : cases) {
        Start(c.config);
        EXPECT_FATAL_EXIT_PRINTING(
            {
                std::atexit(ExitCleanup);
                Make();
            },
            std::string("^\nError: ") + c.line + "\n\n$");
        ExitCleanup();
    }
}

} // namespace
