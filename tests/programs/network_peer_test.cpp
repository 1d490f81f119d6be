// The network endpoints against the simulation stand-in: simpeer finds them by discovery or
// connects directly, sends its scenarios whole, split or byte by byte, and the frames that reach
// the sink must be exactly those simpeer itself writes into a recording of the same scenario
// (read back through the replay's reader), so neither side restates the other.
#include "tests/programs/program_runner.h"
#include "tests/protocol/collecting_sink.h"
#include "tests/protocol/console_capture.h"
#include "tests/protocol/loopback.h"

#include "base/file_handle.h"
#include "protocol/network_endpoints.h"
#include "protocol/recording_reader.h"

#include <fcntl.h>

namespace {

class NetworkPeerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_EQ(network.StartNetwork(udpPort, tcpPort), NetworkEndpoints::StartResult::Started);
        ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));
    }

    // The frames of a scenario as simpeer records them.
    std::vector<Bytes> Recorded(const std::vector<std::string>& scenario) {
        std::vector<std::string> args{"--record", "scenario.rec"};
        args.insert(args.end(), scenario.begin(), scenario.end());
        const RunResult r = Run("simpeer", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const FileHandle file(open((Dir() / "scenario.rec").c_str(), O_RDONLY | O_CLOEXEC));
        std::vector<Bytes> frames;
        if (!file.IsOpen())
            return frames;
        RecordingReader reader(file.Get());
        Bytes buffer;
        std::uint32_t time = 0;
        std::size_t length = 0;
        while (reader.Read(buffer, time, length) == RecordingReader::Result::Record)
            frames.emplace_back(buffer.begin(), buffer.begin() + std::ptrdiff_t(length));
        return frames;
    }
    std::vector<std::string> Discover() const {
        return {"--udp-port", std::to_string(udpPort), "--name", "island", "--timeout", "10"};
    }
    std::vector<std::string> Direct() const {
        return {"--connect", "127.0.0.1:" + std::to_string(tcpPort), "--timeout", "10"};
    }
    RunResult Peer(std::vector<std::string> how, const std::vector<std::string>& scenario) const {
        how.insert(how.end(), scenario.begin(), scenario.end());
        return Run("simpeer", how);
    }

    ConsoleCapture console;
    CollectingSink sink;
    NetworkEndpoints network{sink, [] { return std::optional<std::string>("island"); }, 20ms};
    const int tcpPort = FreePorts(2);
    const int udpPort = tcpPort + 1;
};

TEST_F(NetworkPeerTest, SmokeFoundByDiscoveryArrivesWholeThoughSentByteByByte) {
    const std::vector<Bytes> expected = Recorded({"smoke"});
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> how = Discover();
    how.insert(how.end(), {"--chunk", "1", "--speed", "0"});
    const RunResult r = Peer(how, {"smoke"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size(); }));
    EXPECT_TRUE(sink.Frames() == expected);
    EXPECT_EQ(console.Count("Reply to UDP request sent.\n"), 1);
    EXPECT_EQ(console.Count("TCP connected (127.0.0.1:"), 1);
}

TEST_F(NetworkPeerTest, ManyFramesPerSendAndSplitsAnywhereArriveWhole) {
    const std::vector<Bytes> expected = Recorded({"smoke"});
    std::vector<std::string> how = Direct();
    how.insert(how.end(),
               {"--frames-per-send", "7", "--split-at", "3,10,17,4000,4100", "--speed", "0"});
    EXPECT_EQ(Peer(how, {"smoke"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size(); }));
    EXPECT_TRUE(sink.Frames() == expected);
}

TEST_F(NetworkPeerTest, DiscoveryIsIgnoredWhileAPeerIsConnected) {
    // The first peer keeps its connection after its scenario until it is stopped.
    std::vector<std::string> first = Direct();
    first.insert(first.end(), {"--wait", "60", "hex", "01 00000000"});
    StartedProgram connected(ProgramPath("simpeer"), Dir(), first);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));

    std::vector<std::string> second = Discover();
    second[5] = "1"; // --timeout: give up after a second
    EXPECT_EQ(Peer(second, {"hex", "01 00000000"}).exitCode, 2);
    EXPECT_GE(console.Count("UDP request ignored.\n"), 1);
    EXPECT_EQ(console.Count("UDP request ignored.\n"), console.Count("UDP request received.\n"));

    EXPECT_EQ(connected.Stop().exitCode, 0);
    // Once the first has gone, discovery finds the viewer again.
    EXPECT_EQ(Peer(Discover(), {"hex", "03 02000000 0700"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 2; }));
}

TEST_F(NetworkPeerTest, DisconnectMidFrameDropsOnlyThePartialFrame) {
    EXPECT_EQ(Peer(Direct(), {"hex", "03 02000000 0700", "09 0a000000 0102"}).exitCode, 0);
    EXPECT_EQ(Peer(Direct(), {"hex", "03 02000000 0800"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 2; }));
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{{3, 2, 0, 0, 0, 7, 0}, {3, 2, 0, 0, 0, 8, 0}}));
    EXPECT_EQ(console.Count("TCP connected (127.0.0.1:"), 2);
}

TEST_F(NetworkPeerTest, MalformedScenarioEndsWithAFrameOverTheCapAndTheNextPeerIsServed) {
    // The replay's reader refuses the recorded frame that announces more than 64 MiB as it
    // refuses any record whose frame disagrees with its length: what it reads is every frame
    // before that one, and exactly those must reach the sink.
    const std::vector<Bytes> expected = Recorded({"malformed"});
    ASSERT_FALSE(expected.empty());
    const RunResult r = Peer(Direct(), {"--speed", "0", "malformed"});
    EXPECT_NE(r.exitCode, 2) << r.out << r.err;
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size(); }));
    EXPECT_TRUE(sink.Frames() == expected);
    EXPECT_EQ(console.Count("\nError: Message too long (67108870 bytes)!\n\n"), 1);

    EXPECT_EQ(Peer(Direct(), {"hex", "01 00000000"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size() + 1; }));
}

} // namespace
