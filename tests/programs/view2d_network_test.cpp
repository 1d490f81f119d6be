// The 2D program with its network on, found by simpeer through discovery on UDP 5555 in the
// generated data folder: every frame simpeer sends goes through the object table's dispatch into
// the log file, which must hold exactly the lines that simpeer itself expects for what it sent,
// while the map objects are made, moved and ended by the 2D processing.
#include "tests/programs/discovery_port.h"
#include "tests/programs/view2d_data_set.h"

#include <chrono>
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
    // Runs the viewer while simpeer finds it and sends the scenario; the viewer is ended by
    // SIGTERM, its orderly way out, once it has logged what simpeer sent.
    RunResult Play(const std::vector<std::string>& simpeerArgs) {
        const auto viewer = Start("tavril2d", {"-video=null"});
        std::vector<std::string> args{"--name", UniqueScenarioName(), "--timeout",
                                      "4",      "--expect",           "expected.log"};
        args.insert(args.end(), simpeerArgs.begin(), simpeerArgs.end());
        const RunResult peer = FeedViewer(*viewer, args);
        viewerResult = viewer->Stop();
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
    EXPECT_TRUE(viewerResult.timedOut) << "the viewer ran on until it was ended";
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

} // namespace
