#include "tests/protocol/console_capture.h"
#include "tests/protocol/loopback.h"
#include "tests/shell/app_fixture.h"

#include "engine/event_queue.h"
#include "protocol/discovery.h"
#include "protocol/tcp_server.h"

#include <functional>
#include <future>
#include <thread>

namespace {

const Bytes kRequest = ToBytes(std::string("Are you there?island") + '\0');

class AppNetwork : public AppFixture {
protected:
    void StartApp(const std::string& scenario = "SCENARIO_NAME=island\n") {
        Start("FPS=1000\nAPPLICATION_TITLE=Test\n" + scenario);
        Make();
    }
    bool Shutdown() { return g_environment->Query<engine::EventQueue>()->IsShutdown(); }

    CollectingSink sink;
    const int tcpPort = FreePorts(3);
    const int udpPort = tcpPort + 2;
    UdpClient client;
};

TEST_F(AppNetwork, PeerFoundByDiscoveryFeedsTheSink) {
    StartApp();
    EXPECT_EQ(g_app->GetTcpServer(), nullptr);
    ConsoleCapture console;
    g_app->StartNetwork(sink, udpPort, tcpPort);
    ASSERT_NE(g_app->GetTcpServer(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));

    ASSERT_TRUE(client.Send(udpPort, kRequest));
    const std::optional<Bytes> reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, ToBytes(DiscoveryReply(tcpPort)));

    SocketHandle peer = Connect(tcpPort);
    const Bytes frame = MakeFrame(3, {7, 0});
    ASSERT_TRUE(SendBytes(peer, frame));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
    EXPECT_EQ(sink.Frames()[0], frame);
    ASSERT_TRUE(WaitUntil([&] { return g_app->GetTcpServer()->IsConnected(); }));

    // Deleting the application stops both threads, the receiver in the middle of a read.
    auto deleted = std::async(std::launch::async, [] {
        AppBase::Delete(g_app);
        g_app = nullptr;
    });
    ASSERT_EQ(deleted.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(ClosedByPeer(peer));
}

// A program's own parts, which a network thread reaches through the world services while it
// dispatches; the hook runs when the program's destructor begins.
class AppWithOwnParts : public TestApp {
public:
    using TestApp::TestApp;
    ~AppWithOwnParts() override { whileDestroyed(); }
    std::function<void()> whileDestroyed;
};

TEST_F(AppNetwork, BothThreadsHaveStoppedWhenTheProgramsOwnDestructorBegins) {
    Start("FPS=1000\nAPPLICATION_TITLE=Test\nSCENARIO_NAME=island\n");
    auto* app = new AppWithOwnParts(g_environment);
    ConsoleCapture console;
    app->StartNetwork(app->GetObjectTable(), udpPort, tcpPort);
    ASSERT_TRUE(WaitUntil([&] { return console.Count("UDP ready.\n") == 1; }));
    SocketHandle peer = Connect(tcpPort);
    ASSERT_TRUE(WaitUntil([&] { return app->GetTcpServer()->IsConnected(); }));

    // A thread that has stopped has closed its socket, so that its port can be taken again.
    bool tcpPortFree = false;
    bool udpPortFree = false;
    app->whileDestroyed = [&] {
        tcpPortFree = OccupyTcp(tcpPort).IsOpen();
        udpPortFree = OccupyUdp(udpPort).IsOpen();
    };
    AppBase::Delete(app);
    g_app = nullptr;
    EXPECT_TRUE(tcpPortFree);
    EXPECT_TRUE(udpPortFree);
    EXPECT_TRUE(ClosedByPeer(peer));
}

TEST_F(AppNetwork, DeletingTheApplicationWithTheTableLockHeldLetsAWaitingReceiverEnd) {
    StartApp();
    ConsoleCapture console;
    ObjectTable& table = g_app->GetObjectTable();
    g_app->StartNetwork(table, udpPort, tcpPort);
    ASSERT_NE(g_app->GetTcpServer(), nullptr);
    SocketHandle peer = Connect(tcpPort);
    ASSERT_TRUE(WaitUntil([&] { return g_app->GetTcpServer()->IsConnected(); }));

    // As after a fatal line inside message processing: the program ends with the lock held by
    // the thread that deletes the application, and the receiver waits for it with a frame.
    auto deleted = std::async(std::launch::async, [&] {
        table.GetMutex().lock();
        SendBytes(peer, MakeFrame(3, {7, 0}));
        std::this_thread::sleep_for(200ms);
        AppBase::Delete(g_app);
        g_app = nullptr;
    });
    ASSERT_EQ(deleted.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(ClosedByPeer(peer));
}

// The responder prints the line on its thread and asks; the next frame of the main thread ends
// the program. Frames before the request run on.
TEST_F(AppNetwork, MissingScenarioNameEndsTheProgramAtTheNextFrame) {
    StartApp("");
    EXPECT_FATAL_EXIT_PRINTING(
        {
            std::atexit(ExitCleanup);
            g_app->StartNetwork(sink, udpPort, tcpPort);
            Frame();
            if (Shutdown() || !client.Send(udpPort, kRequest))
                return;
            WaitUntil([&] {
                Frame();
                return Shutdown();
            });
        },
        "^UDP ready.\n\nError: Config parameter \"SCENARIO_NAME\" not found!\n\n$");
}

TEST_F(AppNetwork, WithoutAFreeTcpPortTheProgramRunsOnWithoutNetwork) {
    StartApp();
    SocketHandle last = OccupyTcp(65535);
    ConsoleCapture console;
    g_app->StartNetwork(sink, udpPort, 65535);
    EXPECT_EQ(g_app->GetTcpServer(), nullptr);
    Frame();
    EXPECT_FALSE(Shutdown());
    EXPECT_EQ(console.Text(), "\nError: Cannot find a free TCP port!\n\n");
}

TEST_F(AppNetwork, TakenUdpPortEndsTheProgramWithTheBindLine) {
    StartApp();
    SocketHandle taken = OccupyUdp(udpPort);
    EXPECT_FATAL_EXIT_PRINTING(g_app->StartNetwork(sink, udpPort, tcpPort),
                               "^\nError: Cannot bind to port " + std::to_string(udpPort) +
                                   "!\n\n$");
}

TEST_F(AppNetwork, TicksFollowTheVirtualClock) {
    StartApp();
    const auto clock = g_environment->Query<engine::VirtualClock>();
    clock->Advance();
    EXPECT_EQ(g_app->GetTicks(), std::int64_t{clock->GetCurrentTicks()});
}

} // namespace
