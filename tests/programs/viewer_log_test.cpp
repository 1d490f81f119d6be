// The application with its network on, found by simpeer through discovery on UDP 5555: every
// frame simpeer sends goes through the object table's dispatch into the log file, which must
// hold exactly the lines that simpeer itself expects for what it sent. simpeer formats its
// expected lines on its own, so the comparison checks the viewer rather than restating it.
#include "tests/programs/discovery_port.h"
#include "tests/programs/program_runner.h"

namespace {

// A 2 × 1 picture in the uncompressed TGA format.
std::string TwoPixelTga() {
    std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\40\10", 18);
    return header + std::string("\xff\x00\x00\xff\x00\xff\x00\x80", 8);
}

class ViewerLogTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        RequireFreeDiscoveryPort();
        WriteConfig("true");
        WriteFile("sprite.tga", TwoPixelTga());
    }
    // The configuration with USE_NETWORK set to the value.
    void WriteConfig(const std::string& useNetwork) {
        WriteFile("testapp.cfg", "FPS=100\n"
                                 "APPLICATION_TITLE=Tavril viewer test\n"
                                 "FONT_TEST=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                                 "SPRITE_TEST=sprite.tga\n"
                                 "LOGFILE=run.log\n"
                                 "MAX_OBJECT_COUNT=1000\n"
                                 "SCENARIO_NAME=" +
                                     UniqueScenarioName() + "\nUSE_NETWORK=" + useNetwork + "\n");
    }

    // Runs the viewer while simpeer finds it and sends the scenario; the viewer is ended by
    // SIGTERM, its orderly way out, once it has logged what simpeer sent. Returns simpeer's
    // result.
    RunResult Play(const std::vector<std::string>& simpeerArgs) {
        const auto viewer = Start("shell_test_app", {"-video=null"});
        std::vector<std::string> args{"--name", UniqueScenarioName(), "--timeout",
                                      "3",      "--expect",           "expected.log"};
        args.insert(args.end(), simpeerArgs.begin(), simpeerArgs.end());
        const RunResult peer = FeedViewer(*viewer, args);
        viewerResult = viewer->Stop();
        return peer;
    }

    RunResult viewerResult;
};

TEST_F(ViewerLogTest, SmokeIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "smoke"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out;
    ASSERT_FALSE(ReadFile("expected.log").empty());
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
}

TEST_F(ViewerLogTest, SmokeSentByteByByteIsLoggedTheSame) {
    const RunResult peer = Play({"--speed", "0", "--chunk", "1", "smoke"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
}

TEST_F(ViewerLogTest, HostileInputLogsTheRecordsBeforeEachBadOne) {
    const RunResult peer = Play({"--speed", "0", "malformed"});
    // Whether simpeer sees the viewer drop the connection on the oversized last frame before it
    // is done is a matter of timing.
    EXPECT_TRUE(peer.exitCode == 0 || peer.exitCode == 3) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out;
    EXPECT_TRUE(viewerResult.timedOut) << "the viewer ran on until it was ended";
    ASSERT_FALSE(ReadFile("expected.log").empty());
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
}

TEST_F(ViewerLogTest, ALivingWorldIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "--duration", "60", "--cars", "40", "logistics"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    const std::string expected = ReadFile("expected.log");
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_TRUE(ReadFile("run.log") == expected);
}

// The value of USE_NETWORK is compared without regard to case.
TEST_F(ViewerLogTest, UseNetworkStartsTheNetworkWrittenInAnyCase) {
    for (const char* value : {"TRUE", "True"}) {
        WriteConfig(value);
        const auto viewer = Start("shell_test_app", {"-video=null"});
        EXPECT_TRUE(viewer->WaitForOutput("UDP ready.\n", std::chrono::seconds(60))) << value;
        viewer->Stop();
    }
}

} // namespace
