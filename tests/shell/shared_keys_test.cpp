// The keys both programs answer alike: the recorder's, the frame rate's, the analyser's and the
// hovered chart's; the replay start; and a frame limiter of each application's own.
#include "overlay/chart_window.h"
#include "protocol/message_recorder.h"
#include "protocol/palette.h"
#include "protocol/reset_message.h"
#include "shell/hover_windows.h"
#include "shell/shared_keys.h"
#include "tests/shell/app_fixture.h"
#include "tests/shell/stdout_capture.h"
#include "tests/shell/windowed_objects.h"
#include "tests/support/world_stand_in.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int kF5 = engine::kKeyF1 + 4;
constexpr int kF10 = engine::kKeyF1 + 9;
constexpr int kF11 = engine::kKeyF1 + 10;

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SharedKeysTest : public AppFixture {
protected:
    TestApp& Open(int fps = 25) {
        Start("FPS=" + std::to_string(fps) + "\nAPPLICATION_TITLE=Test\nRECORDER_FILE=rec.bin\n" +
              WindowKeys());
        return Make();
    }
    // What the key printed.
    std::string Press(TestApp& app, int key, bool handled = true) {
        return CaptureStdout([&] { EXPECT_EQ(HandleSharedKey(app, hover_, key), handled) << key; });
    }

    HoverWindows hover_;
};

TEST_F(SharedKeysTest, FrameRateKeysStopAtTwoAndAtIntMaxAndAlwaysPrint) {
    TestApp& app = Open(3);
    struct Case {
        int fps;
        int key;
        int after;
    };
    const Case cases[] = {
        {3, '[', 2},
        {2, '[', 2},
        {1, '[', 1},
        {2, ']', 3},
        {INT_MAX - 1, ']', INT_MAX},
        {INT_MAX, ']', INT_MAX},
        {INT_MAX, '[', INT_MAX - 1},
    };
    for (const Case& c : cases) {
        app.SetFPS(c.fps);
        EXPECT_EQ(Press(app, c.key), "FPS=" + std::to_string(c.after) + "\n")
            << c.fps << " " << static_cast<char>(c.key);
        EXPECT_EQ(app.GetFPS(), c.after);
    }
    // The setter never takes the rate below 1, which the limiter divides by.
    app.SetFPS(0);
    EXPECT_EQ(app.GetFPS(), 1);
}

TEST_F(SharedKeysTest, OtherKeysAreLeftToTheProgram) {
    TestApp& app = Open();
    for (int key : {int{'a'}, int{'S'}, int{'1'}, engine::kKeyF1, engine::kKeyF1 + 1,
                    engine::kKeyF1 + 2, engine::kKeyF1 + 3, engine::kKeyUp})
        EXPECT_EQ(Press(app, key, false), "") << key;
    EXPECT_FALSE(app.IsAnalyzerShown());
    EXPECT_EQ(app.GetFPS(), 25);
}

TEST_F(SharedKeysTest, F5ShowsAndHidesTheAnalyser) {
    TestApp& app = Open();
    Press(app, kF5);
    EXPECT_TRUE(app.IsAnalyzerShown());
    Press(app, kF5);
    EXPECT_FALSE(app.IsAnalyzerShown());
}

TEST_F(SharedKeysTest, RecorderKeysRecordReplayPauseAndSpeedUp) {
    TestApp& app = Open();
    TakeTranscript();
    EXPECT_EQ(Press(app, kF11), "Recording started ...\n");
    // Replay start while recording: the world is reset and the RESET recorded, then refused.
    EXPECT_EQ(Press(app, '0'), "Cannot start replaying while recording is in progress.\n");
    EXPECT_EQ(TakeTranscript(), "table: RESET();\n");
    EXPECT_EQ(Press(app, kF11), "Recording stopped.\n");
    const std::string recorded = ReadFile("rec.bin");
    ASSERT_EQ(recorded.size(), 13u);
    EXPECT_EQ(recorded.substr(4), std::string("\5\0\0\0\1\0\0\0\0", 9));

    // 0 starts the replay of that file, after a reset of its own; F12 stops it.
    EXPECT_EQ(Press(app, '0'), "Replaying started ...\n");
    EXPECT_EQ(TakeTranscript(), "table: RESET();\n");
    EXPECT_TRUE(app.GetRecorder()->IsReplaying());
    EXPECT_EQ(Press(app, ' '), "Pause ON.\n");
    EXPECT_EQ(Press(app, ' '), "Pause OFF.\n");
    EXPECT_EQ(Press(app, kF10), "Fast playback ON.\n");
    EXPECT_EQ(Press(app, kF10), "Fast playback OFF.\n");
    EXPECT_EQ(Press(app, engine::kKeyF12), "Replaying stopped.\n");
    EXPECT_EQ(TakeTranscript(), "");
    EXPECT_EQ(Press(app, engine::kKeyF12), "Replaying started ...\n");
    EXPECT_EQ(Press(app, '0'), "Replaying stopped.\n");
    // Without a replay the pause key does nothing.
    EXPECT_EQ(Press(app, ' '), "");
}

TEST_F(SharedKeysTest, AReplayStartWithoutFileStillResetsTheWorld) {
    TestApp& app = Open();
    TakeTranscript();
    EXPECT_EQ(Press(app, engine::kKeyF12),
              "\nError: Cannot open file \"rec.bin\"\n\nReason: No such file or directory\n");
    EXPECT_EQ(TakeTranscript(), "table: RESET();\n");
    EXPECT_FALSE(app.GetRecorder()->IsReplaying());
}

TEST_F(SharedKeysTest, TheResetFrameIsTheWholeFiveBytes) {
    const auto reset = MakeResetMessage();
    EXPECT_EQ(std::vector<std::uint8_t>(reset.begin(), reset.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));
}

TEST_F(SharedKeysTest, DotBringsTheHoveredChartToTheFront) {
    TestApp& app = Open();
    CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
    FontEntry* font = app.LoadFont("FONT_WINDOW_REGULAR", kDejaVu);
    StandInOwner car("car", 1);
    ChartWindow* first = car.AddChart("first", font, 1, 2, 3);
    ChartWindow* second = car.AddChart("second", font, 1, 2, 3);
    second->AddBar("bar", 1, 200);
    second->SetPosition(100, 100);
    const auto head = [&] { return app.GetChartWindows().Head()->GetWindow(); };

    // Nothing hovered: nothing moves.
    Press(app, '.');
    EXPECT_EQ(head(), first);
    hover_.Update(app, WindowToggles{}, 105, 105);
    ASSERT_EQ(hover_.GetHoveredChart(), second);
    Press(app, '.');
    EXPECT_EQ(head(), second);
    EXPECT_EQ(app.GetChartWindows().Count(), 2);
    hover_.Clear();
}

// A frame limiter belongs to its application: one that slept half a second a frame leaves no
// trace in the next application's first frame.
TEST_F(SharedKeysTest, EachApplicationStartsItsOwnFrameLimiter) {
    TestApp& slow = Open(1);
    Frame();
    EXPECT_EQ(slow.GetFrameLimiter().GetLastSleep(), 500);
    ExitCleanup();
    TestApp& fast = Open(1000);
    Frame();
    // A limiter that remembered the half-second sleep would take the frame as 500 ms shorter
    // than it was and sleep about a hundred milliseconds.
    EXPECT_LE(fast.GetFrameLimiter().GetLastSleep(), 1);
}

} // namespace
