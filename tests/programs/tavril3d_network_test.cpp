// tavril3d found by simpeer through discovery on UDP 5555: what simpeer sends is logged exactly
// as simpeer expects it (every message type, hostile input, a minute of the living world), and
// F11 records the very frames that simpeer writes into a recording of its own.
#include "tests/programs/discovery_port.h"
#include "tests/programs/simpeer_play.h"
#include "tests/programs/simpeer_recording.h"
#include "tests/programs/tavril3d_fixture.h"

#include <string>
#include <vector>

namespace {

class Tavril3DNetworkTest : public Tavril3DTest {
protected:
    void SetUp() override {
        Tavril3DTest::SetUp();
        RequireFreeDiscoveryPort();
        Configure("LOGFILE=run.log\nFPS=100\nRECORDER_FILE=viewer.rec\nSCENARIO_NAME=" +
                  UniqueScenarioName());
    }
    // Plays the scenario to the viewer started with the input lines (see PlayTo) and ends it
    // once its log is complete, after the viewer has printed the line ready; returns simpeer's
    // result.
    RunResult Play(const std::vector<std::string>& simpeerArgs,
                   const std::vector<std::string>& input = {},
                   const std::string& ready = "UDP ready.\n") {
        const auto viewer = StartViewer(input);
        EXPECT_TRUE(viewer->WaitForOutput(ready)) << viewer->Out();
        const RunResult peer = PlayTo(*viewer, Dir(), simpeerArgs);
        viewerResult = StopOnceLogged(*viewer, Dir());
        return peer;
    }

    RunResult viewerResult;
};

TEST_F(Tavril3DNetworkTest, SmokeIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "smoke"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out;
    ASSERT_FALSE(ReadFile("expected.log").empty());
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
    EXPECT_EQ(viewerResult.out.find("Error:"), std::string::npos) << viewerResult.out;
}

TEST_F(Tavril3DNetworkTest, HostileInputLogsTheRecordsBeforeEachBadOne) {
    const RunResult peer = Play({"--speed", "0", "malformed"});
    EXPECT_TRUE(peer.exitCode == 0 || peer.exitCode == 3) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out;
    EXPECT_TRUE(viewerResult.stopped) << "the viewer ran on until it was ended";
    ASSERT_FALSE(ReadFile("expected.log").empty());
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
}

TEST_F(Tavril3DNetworkTest, AMinuteOfTheLivingWorldIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "--duration", "60", "logistics"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out;
    const std::string expected = ReadFile("expected.log");
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_TRUE(ReadFile("run.log") == expected);
    EXPECT_EQ(viewerResult.out.find("Error:"), std::string::npos) << viewerResult.out;
}

TEST_F(Tavril3DNetworkTest, F11RecordsWhatSimpeerRecords) {
    // F11 at the first frame, before simpeer is started; the orderly end stops the recording
    // once the log shows that every frame has arrived.
    const RunResult peer =
        Play({"--speed", "0", "smoke"}, {"1 key 1021"}, "Recording started ...\n");
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_NE(viewerResult.out.find("Recording started ...\n"), std::string::npos);
    EXPECT_NE(viewerResult.out.find("Recording stopped.\n"), std::string::npos);
    ASSERT_EQ(Run("simpeer", {"--speed", "0", "--record", "simpeer.rec", "smoke"}).exitCode, 0);
    const std::vector<std::string> recorded = RecordedFrames(ReadFile("viewer.rec"));
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(recorded == RecordedFrames(ReadFile("simpeer.rec")))
        << recorded.size() << " frames recorded";
    // The first record has time 0.
    EXPECT_EQ(ReadFile("viewer.rec").substr(0, 4), std::string(4, '\0'));
}

TEST_F(Tavril3DNetworkTest, F11IntoAFifoWhoseReaderPausesHoldsUpNoFrameAndLosesNoRecord) {
    ExpectRecordingIntoAPausedFifoLosesNothing(Dir(), "viewer.rec",
                                               [&] { return StartViewer({"1 key 1021"}); },
                                               {"--speed", "0", "--duration", "60", "logistics"});
}

} // namespace
