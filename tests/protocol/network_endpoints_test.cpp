/*
 * Tests NetworkEndpoints, which answers UDP discovery requests naming the scenario with a reply
 * that gives its TCP port, and runs a TCP server that takes one peer at a time. The fixture builds
 * the endpoints on a block of free ports and, through `Start`, waits until the UDP thread reports
 * ready. Each test then sends datagrams with a UDP client or connects over TCP and checks the
 * replies, the returned start result and the lines counted on the captured console. Later tests
 * cover the scenario name read from a configuration file, the TCP port search, a taken UDP port,
 * and how `Stop` ends blocked threads.
 */
#include "base/app_config.h"
#include "collecting_sink.h"
#include "console_capture.h"
#include "loopback.h"
#include "protocol/discovery.h"
#include "protocol/network_endpoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <unistd.h>

namespace {

// The request prefix followed by the scenario name that the fixture's callback returns, so this
// text is the only one that gets an answer.
const std::string kRequest = "Are you there?island";

// With `terminated` false the trailing zero byte is left off; the "WithoutZeroByte" case shows the
// responder answers such a request too.
Bytes Request(std::string_view text, bool terminated = true) {
    Bytes bytes = ToBytes(text);
    if (terminated)
        bytes.push_back(0);
    return bytes;
}

// The check in the port search test shows the reply is as long as the port's decimal digits plus
// one byte.
Bytes Reply(int port) {
    return ToBytes(DiscoveryReply(port));
}

// Both threads on free ports (the UDP port right after the TCP ports searched), with a short
// retry pause.
class NetworkEndpointsTest : public ::testing::Test {
protected:
    // Waiting for exactly one "UDP ready." line means every later datagram reaches a running
    // responder, and the console counts begin from a known state.
    void Start() {
        ASSERT_EQ(network.StartNetwork(udpPort, tcpPort), NetworkEndpoints::StartResult::Started);
        ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));
    }

    ConsoleCapture console;
    CollectingSink sink;
    std::optional<std::string> scenario = "island";
    // Declared after `sink` and `scenario`, so both exist when this member is built; the callback
    // reads `scenario` again each time it is called.
    NetworkEndpoints network{sink, [this] { return scenario; }, 20ms};
    // Four consecutive free ports: the port search may step from `tcpPort` up to `tcpPort + 2`,
    // and the UDP port takes the fourth, so the two never collide.
    const int tcpPort = FreePorts(4);
    const int udpPort = tcpPort + 3;
    UdpClient client;
};

struct DiscoveryCase {
    const char* name;
    std::vector<Bytes> datagrams; // sent in this order before one plain request
    // The loop below reads `answered + 1` replies, the extra one being the reply to the plain
    // request sent last.
    int answered;                 // how many of them get the reply
};

// Lets GoogleTest print a case by its name in failure messages.
void PrintTo(const DiscoveryCase& c, std::ostream* out) {
    *out << c.name;
}

class DiscoveryTest : public NetworkEndpointsTest,
                      public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, OnlyTheScenariosRequestIsAnswered) {
    Start();
    for (const Bytes& datagram : GetParam().datagrams)
        ASSERT_TRUE(client.Send(udpPort, datagram));
    // The plain request last: its reply shows that every datagram before it has been read.
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    for (int i = 0; i <= GetParam().answered; ++i) {
        const std::optional<Bytes> reply = client.Receive();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(*reply, Reply(tcpPort));
    }
    // After the expected replies, silence for 50 ms shows that no rejected datagram got an answer.
    EXPECT_FALSE(client.Receive(50ms).has_value());
    const int requests = GetParam().answered + 1;
    EXPECT_EQ(console.Count("UDP request received.\n"), requests);
    EXPECT_EQ(console.Count("Reply to UDP request sent.\n"), requests);
}

// Fills to `size` with 'x'; with the cases below, 4096 bytes are still answered and 4097 are not.
Bytes Padded(Bytes bytes, std::size_t size) {
    bytes.resize(size, 'x');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, DiscoveryTest,
    ::testing::Values(
        DiscoveryCase{"Plain", {}, 0},
        DiscoveryCase{"WithoutZeroByte", {Request(kRequest, false)}, 1},
        DiscoveryCase{"BytesAfterTheZeroByte", {Padded(Request(kRequest), 100)}, 1},
        DiscoveryCase{"LargestDatagram", {Padded(Request(kRequest), 4096)}, 1},
        DiscoveryCase{"TooLong", {Padded(Request(kRequest), 4097)}, 0},
        DiscoveryCase{"OtherScenario", {Request("Are you there?mainland")}, 0},
        DiscoveryCase{"OtherLetterCase",
                      {Request("are you there?island"), Request("Are you there?Island")},
                      0},
        DiscoveryCase{"ExtraCharacters", {Request(kRequest + "s"), Request(" " + kRequest)}, 0},
        DiscoveryCase{"ScenarioMissing", {Request("Are you there?")}, 0},
        DiscoveryCase{"Empty", {Bytes{}}, 0},
        // A shorter datagram after a longer one is read at its own length: the earlier bytes
        // left in the buffer never complete it.
        DiscoveryCase{"EarlierBytesNeverCount",
                      {Request(kRequest + "xyz", false), Request("Are you there?isl", false)},
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ports are the viewer's from the moment the start returns, before either thread has run:
// no other program can take one of them in between, and a peer that finds the viewer at once is
// neither lost nor refused.
TEST_F(NetworkEndpointsTest, ThePortsAreHeldWhenTheStartReturns) {
    // No `Start()` wait here, so the checks below run before either thread is known to have
    // started.
    ASSERT_EQ(network.StartNetwork(udpPort, tcpPort), NetworkEndpoints::StartResult::Started);
    EXPECT_FALSE(OccupyUdp(udpPort).IsOpen());
    EXPECT_FALSE(OccupyTcp(tcpPort).IsOpen());
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    const std::optional<Bytes> reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, Reply(tcpPort));
    // A zero wait is enough because the port is already listening when the start returns.
    EXPECT_TRUE(Connect(tcpPort, 0ms).IsOpen());
    EXPECT_EQ(console.Count("UDP ready.\n"), 1);
    EXPECT_EQ(console.Count("Error:"), 0);
}

TEST_F(NetworkEndpointsTest, RequestIsIgnoredWhileAPeerIsConnected) {
    Start();
    SocketHandle peer = Connect(tcpPort);
    // Until the server has accepted the peer, a request could still be answered, so the test waits
    // before sending one.
    ASSERT_TRUE(WaitUntil([&] { return network.GetTcpServer().IsConnected(); }));

    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP request ignored.\n") == 1; }));
    EXPECT_EQ(console.Count("UDP request received.\n"), 1);
    EXPECT_FALSE(client.Receive(100ms).has_value());

    // Closing the peer and waiting for the server to see it shows the responder answers again once
    // no peer is connected.
    peer.Reset();
    ASSERT_TRUE(WaitUntil([&] { return !network.GetTcpServer().IsConnected(); }));
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    const std::optional<Bytes> reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, Reply(tcpPort));
    EXPECT_EQ(console.Count("UDP request ignored.\n"), 1);
}

// The scenario name read through the program's own configuration reader, whose ordinary lookup
// ends the program on a missing key: the responder's thread must not.
class ConfiguredScenarioTest : public NetworkEndpointsTest {
protected:
    // Removes the file written by `Config`, so no file is left behind after the test.
    ~ConfiguredScenarioTest() override { std::filesystem::remove(path); }

    // Writes `text` to the file and builds a fresh AppConfig from it, replacing any earlier one.
    AppConfig& Config(const std::string& text) {
        std::ofstream(path) << text;
        return config.emplace(path);
    }

    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("network-" + std::to_string(::getpid()) + ".cfg"))
                                 .string();
    std::optional<AppConfig> config;
};

TEST_F(ConfiguredScenarioTest, ScenarioNameComesFromTheConfiguration) {
    NetworkEndpoints configured{sink, ScenarioNameFrom(Config("SCENARIO_NAME=island\n")), 20ms};
    ASSERT_EQ(configured.StartNetwork(udpPort, tcpPort), NetworkEndpoints::StartResult::Started);
    ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    const std::optional<Bytes> reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, Reply(tcpPort));
}

TEST_F(ConfiguredScenarioTest, MissingScenarioNameAsksTheMainThreadToQuit) {
    NetworkEndpoints configured{sink, ScenarioNameFrom(Config("FPS=25\n")), 20ms};
    ASSERT_EQ(configured.StartNetwork(udpPort, tcpPort), NetworkEndpoints::StartResult::Started);
    ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));
    // No quit before a request, so the name is looked up only when a request arrives, not at
    // start.
    EXPECT_FALSE(configured.QuitRequested());
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    ASSERT_TRUE(WaitUntil([&] { return configured.QuitRequested(); }));
    EXPECT_EQ(console.Count("\nError: Config parameter \"SCENARIO_NAME\" not found!\n\n"), 1);
    // A failed lookup sends no reply; `Stop` is then called directly.
    EXPECT_FALSE(client.Receive(50ms).has_value());
    configured.Stop();
}

// With the first two ports taken, the search settles on the third, and the reply must name that
// one, not the port it began with.
TEST_F(NetworkEndpointsTest, PortSearchSkipsTakenPortsAndTheReplyNamesTheFoundOne) {
    SocketHandle first = OccupyTcp(tcpPort);
    SocketHandle second = OccupyTcp(tcpPort + 1);
    Start();
    EXPECT_EQ(network.GetTcpPort(), tcpPort + 2);
    ASSERT_TRUE(client.Send(udpPort, Request(kRequest)));
    const std::optional<Bytes> reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, Reply(tcpPort + 2));
    EXPECT_EQ(reply->size(), std::to_string(tcpPort + 2).size() + 1);
}

TEST_F(NetworkEndpointsTest, PortSearchEndsAtTheLastPort) {
    SocketHandle last = OccupyTcp(65535);
    // Starting the search at the highest port, and finding it taken, leaves nowhere further to
    // search.
    EXPECT_EQ(network.StartNetwork(udpPort, 65535), NetworkEndpoints::StartResult::NoFreeTcpPort);
    EXPECT_EQ(console.Text(), "\nError: Cannot find a free TCP port!\n\n");
    // A failed start leaves the TCP port at -1.
    EXPECT_EQ(network.GetTcpPort(), -1);
}

// A taken UDP port fails the start without any console output and without leaving the TCP side
// listening.
TEST_F(NetworkEndpointsTest, TakenUdpPortStartsNothing) {
    SocketHandle taken = OccupyUdp(udpPort);
    EXPECT_EQ(network.StartNetwork(udpPort, tcpPort),
              NetworkEndpoints::StartResult::UdpPortUnavailable);
    EXPECT_EQ(network.GetTcpPort(), -1);
    EXPECT_EQ(console.Text(), "");
    // Nothing listens any more.
    EXPECT_FALSE(Connect(tcpPort, 100ms).IsOpen());
}

// Where the TCP thread is waiting when `Stop` is called: for a peer to connect, or for the rest of
// a frame.
enum class Blocked { InAccept, InReceive };

void PrintTo(Blocked blocked, std::ostream* out) {
    *out << (blocked == Blocked::InAccept ? "in accept" : "in receive");
}

class ShutdownTest : public NetworkEndpointsTest, public ::testing::WithParamInterface<Blocked> {};

TEST_P(ShutdownTest, StopEndsBothBlockedThreadsPromptly) {
    Start();
    SocketHandle peer;
    if (GetParam() == Blocked::InReceive) {
        peer = Connect(tcpPort);
        ASSERT_TRUE(WaitUntil([&] { return network.GetTcpServer().IsConnected(); }));
        // Half a frame: the receiver waits for the rest.
        ASSERT_TRUE(SendBytes(peer, {9, 10, 0, 0, 0, 1, 2}));
    }
    // Run on its own thread so a `Stop` that hangs fails the five-second bound instead of blocking
    // the test.
    auto stopped = std::async(std::launch::async, [&] { network.Stop(); });
    ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
    // The partial frame sent above must never reach the sink.
    EXPECT_EQ(sink.Count(), 0u);
    EXPECT_FALSE(network.GetTcpServer().IsConnected());
    if (peer.IsOpen()) {
        // A connected peer must see its connection closed by the viewer.
        EXPECT_TRUE(ClosedByPeer(peer));
    }
    // Both ports are free again.
    EXPECT_TRUE(OccupyTcp(tcpPort).IsOpen());
    EXPECT_TRUE(OccupyUdp(udpPort).IsOpen());
}

// Names each instance after the thread state it tests.
INSTANTIATE_TEST_SUITE_P(Threads, ShutdownTest,
                         ::testing::Values(Blocked::InAccept, Blocked::InReceive),
                         [](const auto& info) {
                             return info.param == Blocked::InAccept ? "InAccept" : "InReceive";
                         });

} // namespace
