/*
 * Runs shell_test_app in a folder holding its configuration and a two-pixel sprite, and checks its
 * printed lines and exit code. It checks that scripted input reaches the application's hooks and
 * that a stop, missing resources and a withheld interface each end the run. It also checks which
 * video-driver warning is printed. Input comes from the script file that TAVRIL_TEST_INPUT names,
 * one event a line, each line starting with its frame. DriverWithoutADisplay finds out in a forked
 * child which driver SDL picks with no display variables, and the warning test is skipped unless
 * that driver is offscreen.
 */
#include "tests/programs/program_runner.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A 2 × 1 picture in the uncompressed TGA format: one opaque, one half-transparent pixel.
std::string TwoPixelTga() {
    std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\40\10", 18);
    return header + "\xff\x00\x00\xff" + std::string("\x00\xff\x00\x80", 4);
}

class ShellAppTest : public ProgramTest {
protected:
    // Every test starts from this configuration with network off and with font and sprite keys for
    // resources to load; MissingResourcesEndTheProgramWithTheirLine writes over it.
    void SetUp() override {
        ProgramTest::SetUp();
        WriteFile("testapp.cfg", "FPS=100\n"
                                 "APPLICATION_TITLE=Tavril shell test\n"
                                 "MAX_OBJECT_COUNT=16\n"
                                 "USE_NETWORK=false\n"
                                 "FONT_TEST=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                                 "SPRITE_TEST=sprite.tga\n");
        WriteFile("sprite.tga", TwoPixelTga());
    }
    // The input variable is appended, so a caller's own env and unset entries stay. The 20-second
    // limit replaces any limit the caller set, and the default argument runs on the null video
    // driver.
    RunResult RunWithInput(const std::string& script,
                           std::vector<std::string> args = {"-video=null"},
                           RunOptions options = {}) {
        WriteFile("input.txt", script);
        options.env.emplace_back("TAVRIL_TEST_INPUT", (Dir() / "input.txt").string());
        options.timeLimit = std::chrono::seconds(20);
        return Run("shell_test_app", args, options);
    }
};

TEST_F(ShellAppTest, InputReachesTheHooksAndEscEndsTheRunInOrder) {
    // Frame 3: a right click opens the menu at (200, 200); frame 4: a click on its second item.
    const RunResult r = RunWithInput("2 key a\n"
                                     "2 key 1001\n"
                                     "3 move 200 200\n"
                                     "3 down 200 200 2\n"
                                     "3 up 200 200 2\n"
                                     "4 down 210 226 1\n"
                                     "5 key 27\n"
                                     "6 key b\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    // The click of frame 4 at (210, 226) is not echoed as Mouse down: the open menu takes it, and
    // the hooks see only Menu command 2. Esc in frame 5 ends the run, so key b of frame 6 never
    // prints and the count is 5.
    EXPECT_EQ(r.out, "Resources loaded.\n"
                     "Key 97\n"
                     "Key 1001\n"
                     "Mouse move 200 200\n"
                     "Mouse down 200 200 2\n"
                     "Mouse up 200 200 2\n"
                     "Menu command 2\n"
                     "Application deleted after 5 frames.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ShellAppTest, SigtermEndsTheRunWithTheOrderlyTearDown) {
    const auto app = Start("shell_test_app", {"-video=null"});
    // Waiting for this line makes the stop come after start-up, so the tear-down has an
    // application to delete.
    ASSERT_TRUE(app->WaitForOutput("Resources loaded.\n")) << app->Out();
    const RunResult r = app->Stop();
    // The program was stopped from outside, yet it returns 0 and prints its destructor line.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("Resources loaded.\n")) << r.out;
    EXPECT_NE(r.out.find("Application deleted after "), std::string::npos) << r.out;
}

TEST_F(ShellAppTest, MissingResourcesEndTheProgramWithTheirLine) {
    WriteFile("testapp.cfg", "FPS=100\nMAX_OBJECT_COUNT=16\nFONT_TEST=none.ttf\n"
                             "SPRITE_TEST=sprite.tga\n");
    // FONT_TEST names a file that does not exist. The error comes before any frame, and the
    // destructor still runs and prints 0 frames.
    const RunResult r = Run("shell_test_app", {"-video=null"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "\nError: Cannot load font \"FONT_TEST\"!\n\n"
                     "Application deleted after 0 frames.\n");
}

TEST_F(ShellAppTest, AWithheldInterfaceIsReportedAndTheHalfBuiltApplicationDeleted) {
    RunOptions options;
    options.env = {{"TAVRIL_TEST_WITHHOLD", "iKeyboardDriver"}};
    const RunResult r = Run("shell_test_app", {"-video=null"}, options);
    EXPECT_EQ(r.exitCode, 1);
    // The concrete application was never built, so its destructor does not run.
    EXPECT_EQ(r.out, "\nError: Cannot init iKeyboardDriver!\n\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ShellAppTest, OffscreenWindowRunsTheSameFrames) {
    // The OpenGL video driver drawing to an offscreen canvas gives the same hooks and frame count
    // as the null driver: key z in frame 3, then Esc in frame 4.
    const RunResult r = RunWithInput("3 key z\n4 key 27\n",
                                     {"-video=opengl", "-canvas=offscreen", "-mode=640x480"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Resources loaded.\nKey 122\nApplication deleted after 4 frames.\n");
}

// The variables through which SDL finds a display, or is told which video driver to use.
const std::vector<std::string> kDisplayVariables{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// The video driver that SDL picks by itself without those variables, found in a child process
// so that the test's own environment stays as it is; empty when SDL finds none.
std::string DriverWithoutADisplay() {
    int out[2];
    if (pipe(out) != 0)
        return {};
    // When fork fails, child is -1: the parent then neither reads nor waits and returns what it
    // has, empty.
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        for (const std::string& name : kDisplayVariables)
            unsetenv(name.c_str());
        // The variables are unset only in the child. With them gone, SDL_VideoInit with no driver
        // name picks one by itself.
        const std::string driver = SDL_VideoInit(nullptr) == 0 ? SDL_GetCurrentVideoDriver() : "";
        const bool written = write(out[1], driver.data(), driver.size()) == ssize_t(driver.size());
        // _exit leaves without the parent's atexit handlers or a second flush of stdio buffers
        // that the child inherited.
        _exit(written ? 0 : 1);
    }
    // The parent closes its write end so that read sees end of file once the child has exited;
    // without this the loop would wait forever.
    close(out[1]);
    std::string driver;
    char buffer[64];
    for (ssize_t n; child > 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        driver.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return driver;
}

TEST_F(ShellAppTest, AWindowNobodyCanSeeIsWarnedOfWithoutADisplay) {
    const std::string driver = DriverWithoutADisplay();
    if (driver != "offscreen")
        GTEST_SKIP() << "Not run: without a display SDL picks the video driver \"" << driver
                     << "\" on this machine, not \"offscreen\"";
    RunOptions options;
    // With no -video argument and the display variables gone, the program ends up on offscreen by
    // itself and must print the warning before resources load.
    options.unset = kDisplayVariables;
    const RunResult r = RunWithInput("3 key 27\n", {"-mode=640x480"}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Warning: No display: the window opens on SDL's \"offscreen\" video driver, "
                     "where nobody can see it; use -video=null or xvfb-run to run without a "
                     "display!\n"
                     "Resources loaded.\n"
                     "Application deleted after 3 frames.\n");
}

// Offscreen asked for in either way is a choice, so no warning is printed even though the display
// variables are unset.
TEST_F(ShellAppTest, ADriverAskedForIsNotWarnedOf) {
    struct Asked {
        const char* how;
        std::vector<std::pair<std::string, std::string>> env;
        std::vector<std::string> args;
    };
    for (const Asked& asked :
         {Asked{"by SDL_VIDEODRIVER", {{"SDL_VIDEODRIVER", "offscreen"}}, {"-mode=640x480"}},
          Asked{"by -canvas", {}, {"-canvas=offscreen", "-mode=640x480"}}}) {
        RunOptions options;
        options.unset = kDisplayVariables;
        options.env = asked.env;
        const RunResult r = RunWithInput("3 key 27\n", asked.args, options);
        EXPECT_EQ(r.exitCode, 0) << asked.how;
        EXPECT_EQ(r.out, "Resources loaded.\nApplication deleted after 3 frames.\n") << asked.how;
    }
}

} // namespace
