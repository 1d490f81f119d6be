// The application's world state: the object table among its members, the palette made by the
// run call, the replay pump and the table's processing at the start of each frame, the action
// markers ticking in it, the analyser's panel over the overlay, and the agents and markers it
// owns at tear-down.
#include "tests/shell/app_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_stand_in.h"

#include "protocol/action_marker.h"
#include "protocol/com_analyzer.h"
#include "protocol/frame_writer.h"
#include "protocol/hosted_agent.h"
#include "protocol/message.h"
#include "protocol/message_recorder.h"
#include "protocol/palette.h"

#include <cstdio>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds one protocol frame: the writer is given the type as one byte, the optional fill adds the
// payload fields, and Finish returns the finished bytes.
Bytes MakeFrame(MessageType type, std::function<void(FrameWriter&)> fill = {}) {
    FrameWriter writer(static_cast<std::uint8_t>(type));
    if (fill)
        fill(writer);
    return writer.Finish();
}

// A 2 × 1 picture in the uncompressed TGA format.
std::string TwoPixelTga() {
    // Both strings are built with an explicit length, 18 and 8, so their embedded zero bytes are
    // kept rather than ending the string.
    std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\40\10", 18);
    return header + std::string("\xff\x00\x00\xff\x00\xff\x00\x80", 8);
}

// A recording file of frames, all at time 0.
std::string Recording(const std::vector<Bytes>& frames) {
    std::string file;
    for (const Bytes& frame : frames) {
        // Each record is two 32-bit words, time 0 and the frame's length, in the host's byte
        // order, followed by the frame's bytes.
        const std::uint32_t header[2] = {0, static_cast<std::uint32_t>(frame.size())};
        file.append(reinterpret_cast<const char*>(header), sizeof header);
        file.append(frame.begin(), frame.end());
    }
    return file;
}

class AppWorld : public AppFixture {
protected:
    void TearDown() override {
        // The log capture is reset only after the fixture's tear-down, so it is still in place
        // while the application is deleted.
        AppFixture::TearDown();
        log_.reset();
    }

    // Empty until a test emplaces it, so only the tests that check the log capture it.
    std::optional<LogCapture> log_;

    // Outlives the application, whose tear-down still tells it about the markers it hosted.
    StandInObject host_{"Car_1", 1};
};

TEST_F(AppWorld, ACapacityOutsideTheIdRangeEndsTheStartBeforeTheApplicationExists) {
    Start("MAX_OBJECT_COUNT=65537\nFPS=25\n");
    // 65537 lies outside the id range, so Make ends the program while reading the configuration
    // and the printf after it never runs.
    EXPECT_FATAL_EXIT_PRINTING(
        {
            Make();
            std::printf("not reached\n");
        },
        "^\nError: Config parameter \"MAX_OBJECT_COUNT\" out of range!\n\n$");
}

TEST_F(AppWorld, TheRunCallMakesThePaletteFirst) {
    Start();
    TestApp& app = Make();
    // With resourcesLoad off, Run loads no resources; the palette is still made.
    app.resourcesLoad = false;
    app.Run();
    // Every palette slot, 0 to kPaletteSize - 1, must equal the colour FindRGB gives for that
    // slot's RGB entry.
    for (int i = 0; i < kPaletteSize; ++i) {
        const PaletteRGB rgb = kPaletteRGB[i];
        EXPECT_EQ(GetPaletteColor(static_cast<PaletteColor>(i)),
                  app.FindRGB(rgb.red, rgb.green, rgb.blue))
            << i;
    }
}

TEST_F(AppWorld, EachFrameEnqueuesTheDueReplayedFramesAndProcessesTheTable) {
    Start();
    log_.emplace();
    ASSERT_TRUE(log_->IsOpen());
    TestApp& app = Make();
    Write("replay.rec",
          Recording({MakeFrame(MessageType::RESET),
                     MakeFrame(MessageType::KILL, [](FrameWriter& w) { w.U16(3); })}));
    ASSERT_TRUE(app.GetRecorder()->StartReplay("replay.rec"));
    // Empties the transcript before the frame, so only what this frame processes is compared.
    TakeTranscript();

    // One frame both pumps the due replayed frames, all at time 0, into the queue and processes
    // the table.
    Frame();
    EXPECT_EQ(log_->Text(), "RESET();\nKILL(ID=3);\n");
    // The reset let the frame held behind it in within the same processing pass.
    EXPECT_EQ(TakeTranscript(), "table: RESET();\ntable: KILL(ID=3);\n");
    EXPECT_FALSE(app.GetObjectTable().IsResetPending());
}

TEST_F(AppWorld, ActionMarkersTickOncePerFrame) {
    Start("FPS=1000\nACTION_TIMEOUT=0.003\n");
    TestApp& app = Make();
    // Not stored: the application's marker list counts it afterwards without the test adding it.
    new ActionMarker(nullptr, nullptr, &host_, nullptr);
    // At 1000 frames per second a frame is 0.001 s, so with the 0.003 s timeout the marker is
    // still listed after two frames and gone after the third.
    Frame();
    Frame();
    EXPECT_EQ(app.GetActionMarkers().Count(), 1);
    Frame();
    EXPECT_EQ(app.GetActionMarkers().Count(), 0);
}

TEST_F(AppWorld, AgentsAndTheirMarkersGoWithTheApplication) {
    Start("FPS=1000\nACTION_TIMEOUT=10\n");
    TestApp& app = Make();
    auto* agent = new HostedAgent("Trader", 1, &host_);
    agent->SetIndex(0);
    app.AddHostedAgent(agent);
    EXPECT_EQ(app.FindHostedAgent("Trader"), agent);
    new ActionMarker(nullptr, nullptr, &host_, agent);
    // The marker counts its action as running on the host, so the host's list holds 1.
    ASSERT_EQ(host_.runningActions, std::vector<int>{1});

    AppBase::Delete(g_app);
    g_app = nullptr;
    // Deleting the application ends the marker it owns, which the host sees as its count falling
    // to 0.
    EXPECT_EQ(host_.runningActions, std::vector<int>{0});
}

class AppAnalyzerPanel : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        // Start comes after the picture is written, and its configuration names that picture and
        // the font the analyser's panel uses.
        Write("panel.tga", TwoPixelTga());
        Start(std::string("FPS=1000\nFONT_COMANALYZER_REGULAR=") + kDejaVu +
              "\nSPRITE_COMANALYZER_BG=panel.tga\n");
        // The canvas is taken before Make, so every drawing call of the application lands in
        // canvas_->calls.
        canvas_ = Record().canvas.get();
        app_ = &Make();
        app_->resourcesLoad = false;
        app_->Run(); // makes the palette
        // The analyser is shared across tests, so its counters are reset before each one.
        g_comAnalyzer.ResetCounters();
    }
    std::string Colour(PaletteColor colour) const {
        // The recorded calls print colours as numbers, so the palette value is compared as text.
        return std::to_string(GetPaletteColor(colour));
    }

    RecordingCanvas* canvas_ = nullptr;
    TestApp* app_ = nullptr;
};

TEST_F(AppAnalyzerPanel, IsDrawnOverTheOverlayOnlyWhileShown) {
    Frame();
    // The panel is hidden by default and no overlay is set, so the first frame draws nothing.
    EXPECT_TRUE(canvas_->calls.empty());

    // Type 4 gets 100 received records; type 7 gets 50 received and one dropped.
    for (int i = 0; i < 100; ++i)
        g_comAnalyzer.CountReceived(4);
    for (int i = 0; i < 50; ++i)
        g_comAnalyzer.CountReceived(7);
    g_comAnalyzer.CountDropped(7);
    app_->SetAnalyzerShown(true);
    app_->overlay = [](TestApp& app) { app.DrawBox(0, 0, 1, 1, 0); };
    Frame();

    const std::vector<std::string>& calls = canvas_->calls;
    // The overlay, the background, then six calls per type.
    ASSERT_EQ(calls.size(), 2u + 6u * 18u);
    EXPECT_EQ(calls[0], "box 0 0 1 1 0");
    EXPECT_EQ(calls[1], "pixmap 2x1 0 0");
    const std::string white = Colour(PaletteColor::White), yellow = Colour(PaletteColor::Yellow),
                      green = Colour(PaletteColor::Green), red = Colour(PaletteColor::Red);
    // The canvas is 640 pixels wide: the bars have 380 pixels, filled by type 4's 100 records.
    const std::vector<std::string> type4(calls.begin() + 2 + 6 * 3, calls.begin() + 2 + 6 * 4);
    // A row's y is 24 times its type, 96 for type 4; its green bar is the full 380 as type 4 has
    // the most records, and its red bar is 1 wide with nothing dropped.
    EXPECT_EQ(type4, (std::vector<std::string>{
                         "write 20 96 " + white + " -1  4: ",
                         "write 40 96 " + yellow + " -1 SETPOS_2D",
                         "write 150 96 " + green + " -1 100",
                         "write 195 96 " + red + " -1 0",
                         "box 240 96 380 5 " + green,
                         "box 240 101 1 5 " + red,
                     }));
    const std::vector<std::string> type7(calls.begin() + 2 + 6 * 6, calls.begin() + 2 + 6 * 7);
    // With half of type 4's records, type 7's green bar is 380 × 50 / 100 = 190, and its one
    // dropped record widens the red bar to 3.
    EXPECT_EQ(type7[4], "box 240 168 190 5 " + green);
    EXPECT_EQ(type7[5], "box 240 173 3 5 " + red);
}

TEST_F(AppAnalyzerPanel, ARowOutOfTheGraphIsGreyAndSwitchedOffIsRed) {
    // Clicks at y = 24 × 2 and 24 × 3 hit the rows of types 2 and 3: type 2 gets button 1, type 3
    // gets buttons 1 and 2.
    g_comAnalyzer.OnClick(0, 24 * 2, 1);
    g_comAnalyzer.OnClick(0, 24 * 3, 1);
    g_comAnalyzer.OnClick(0, 24 * 3, 2);
    app_->SetAnalyzerShown(true);
    Frame();
    const std::vector<std::string>& calls = canvas_->calls;
    const std::string gray = Colour(PaletteColor::Gray), red = Colour(PaletteColor::Red);
    // No overlay is drawn here, so the background is call 0, type 2's row starts after 1 + 6 calls
    // and type 3's after 1 + 12.
    EXPECT_EQ(calls[1 + 6 + 1], "write 40 48 " + gray + " -1 CREATE");
    EXPECT_EQ(calls[1 + 6 + 4], "box 240 48 380 5 " + gray);
    EXPECT_EQ(calls[1 + 6 + 5], "box 240 53 380 5 " + gray);
    EXPECT_EQ(calls[1 + 12 + 1], "write 40 72 " + red + " -1 KILL");
    // The same clicks are repeated before the test ends, so the shared analyser is clicked back
    // for the next test.
    g_comAnalyzer.OnClick(0, 24 * 2, 1);
    g_comAnalyzer.OnClick(0, 24 * 3, 1);
    g_comAnalyzer.OnClick(0, 24 * 3, 2);
}

} // namespace
