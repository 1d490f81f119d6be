// The 2D program with its network on, found by simpeer through discovery on UDP 5555 in the
// generated data folder: every frame simpeer sends goes through the object table's dispatch into
// the log file, which must hold exactly the lines that simpeer itself expects for what it sent,
// while the map objects are made, moved and ended by the 2D processing.
#include "tests/programs/discovery_port.h"
#include "tests/programs/simpeer_play.h"
#include "tests/programs/simpeer_recording.h"
#include "tests/programs/view2d_data_set.h"

#include <string>
#include <vector>

namespace {

// The viewer with its network on, found by simpeer on UDP 5555.
class View2DNetworkTest : public View2DDataSetTest {
protected:
    void SetUp() override {
        View2DDataSetTest::SetUp();
        RequireFreeDiscoveryPort();
        UseDataSet("USE_NETWORK=true\nLOGFILE=run.log\nSCENARIO_NAME=" + UniqueScenarioName() +
                   "\nFPS=100");
    }
    // Plays the scenario to the viewer and ends it once its log is complete (see PlayTo);
    // returns simpeer's result.
    RunResult Play(const std::vector<std::string>& simpeerArgs) {
        const auto viewer = Start("tavril2d", {"-video=null"});
        const RunResult peer = PlayTo(*viewer, Dir(), simpeerArgs);
        viewerResult = StopOnceLogged(*viewer, Dir());
        return peer;
    }

    RunResult viewerResult;
};

TEST_F(View2DNetworkTest, SmokeIsLoggedExactlyAsSent) {
    for (const char* chunk : {"0", "1"}) {
        std::vector<std::string> args{"--speed", "0", "smoke"};
        if (std::string(chunk) != "0")
            args.insert(args.begin(), {"--chunk", chunk});
        const RunResult peer = Play(args);
        EXPECT_EQ(peer.exitCode, 0) << chunk << peer.out << peer.err;
        EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
        ASSERT_FALSE(ReadFile("expected.log").empty());
        EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log")) << "chunk " << chunk;
    }
}

TEST_F(View2DNetworkTest, HostileInputLogsTheRecordsBeforeEachBadOne) {
    const RunResult peer = Play({"--speed", "0", "malformed"});
    // Whether simpeer sees the viewer drop the connection on the oversized last frame before it
    // is done is a matter of timing.
    EXPECT_TRUE(peer.exitCode == 0 || peer.exitCode == 3) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    EXPECT_TRUE(viewerResult.stopped) << "the viewer ran on until it was ended";
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
}

TEST_F(View2DNetworkTest, ALivingWorldIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "--duration", "120", "--cars", "40", "logistics"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    const std::string expected = ReadFile("expected.log");
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_TRUE(ReadFile("run.log") == expected);
}

TEST_F(View2DNetworkTest, F11IntoAFifoWhoseReaderPausesHoldsUpNoFrameAndLosesNoRecord) {
    ExpectRecordingIntoAPausedFifoLosesNothing(
        Dir(), "session.rec",
        [&] { return Start("tavril2d", {"-video=null"}, Input("1 key 1021\n")); },
        {"--speed", "0", "--duration", "60", "--cars", "40", "logistics"});
}

} // namespace
