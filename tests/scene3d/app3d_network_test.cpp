// The 3D application networked on free ports: clicks on an agent row send the simulation that
// agent's selection and deselection; with simpeer's living world connected to it, selecting
// HumRed in Jakarta's agents window brings the request list beside it, and selecting one of its
// lines brings the batch windows of that request, as the simulation answers them.
#include "base/globals.h"
#include "base/log_file.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/window_ref.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "protocol/tcp_server.h"
#include "scene3d/lod_mesh.h"
#include "shell/model_node.h"
#include "tests/programs/program_runner.h"
#include "tests/protocol/loopback.h"
#include "tests/scene3d/app3d_fixture.h"

#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>

namespace {

// HumRed's town in simpeer's world.
constexpr int kJakarta = 24;

// One frame as it travels: the type byte, the payload's length in 32 bits little-endian, the
// payload.
std::string WireFrame(std::uint8_t type, const std::string& payload) {
    std::string bytes(1, static_cast<char>(type));
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(length >> (8 * i) & 0xff);
    return bytes + payload;
}

// What arrives on the socket until nothing more comes for the time.
std::string ReceiveUntilQuiet(const SocketHandle& socket, std::chrono::milliseconds quiet = 1s) {
    std::string received;
    pollfd wait{socket.Get(), POLLIN, 0};
    char chunk[4096];
    while (::poll(&wait, 1, static_cast<int>(quiet.count())) > 0) {
        const ssize_t n = ::recv(socket.Get(), chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    return received;
}

class App3DNetworkTest : public App3DFixture {
protected:
    // Frames until the condition holds, at most for the time.
    bool FramesUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = kEffectLimit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
        }
        return true;
    }
    // The size of a file, 0 when there is none.
    static std::uintmax_t FileSize(const std::filesystem::path& file) {
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(file, missing);
        return missing ? 0 : size;
    }
};

TEST_F(App3DNetworkTest, ClicksOnAnAgentRowSendItsSelectionThenItsDeselection) {
    Open("FPS=1000\nUSE_NETWORK=false");
    const int tcpPort = FreePorts(2);
    app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
    const SocketHandle peer = Connect(tcpPort);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return app_->GetTcpServer()->IsConnected(); }));

    LODMesh* car = MakeCar("car", 200, 400, 7);
    const engine::Vec3 at = car->GetCurrentModel()->GetPosition();
    LookFrom(at + engine::Vec3(0, 8, -20), at + engine::Vec3(0, 1, 0));
    const int white = GetPaletteColor(PaletteColor::White);
    AgentsWindow* window =
        car->CreateAgentsWindow(app_->FindFont("FONT_WINDOW_REGULAR", true), white,
                                GetPaletteColor(PaletteColor::Black), white);
    car->AddAgent(new HostedAgent("driver", 1, car));
    Frame();
    ASSERT_TRUE(window->IsExpanded());
    const TextLine& row = *window->GetAgentLine(0);
    const int rowX = window->GetX() + row.GetX() + 2;
    const int rowY = window->GetY() + window->GetIconRowHeight() + window->GetInfoHeight() + 2 +
                     row.GetY() + row.GetHeight() / 2;
    MoveMouse(rowX, rowY);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), window);
    Click(rowX, rowY, 1);
    Click(rowX, rowY, 1);

    // The agent's name, its end, and the id of the object that hosts it in 16 bits.
    const std::string payload = std::string("driver") + std::string("\0\7\0", 3);
    EXPECT_EQ(ReceiveUntilQuiet(peer), WireFrame(0x20, payload) + WireFrame(0x21, payload));
    Close();
}

TEST_F(App3DNetworkTest, HumRedBringsTheRequestListAndALineItsBatchWindows) {
    Open("FPS=1000\nUSE_NETWORK=false");
    const int tcpPort = FreePorts(2);
    app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
    ASSERT_NE(app_->GetTcpServer(), nullptr);
    // The log lines of the whole world of 40 seconds, as simpeer writes them without a viewer.
    const std::vector<std::string> world{"logistics", "--speed", "0", "--duration", "40"};
    std::vector<std::string> dryRun{"--dry-run", "--expect", "whole.log"};
    dryRun.insert(dryRun.end(), world.begin(), world.end());
    ASSERT_EQ(RunProgram(ProgramPath("simpeer"), Dir(), dryRun).exitCode, 0);
    ASSERT_GT(FileSize("whole.log"), 0u);
    std::string refused;
    g_logFile = LogFile::Open("run.log", refused).release();
    ASSERT_NE(g_logFile, nullptr) << refused;
    // The world at once, then the connection kept for the answers until the application goes.
    std::vector<std::string> live{"--connect", "127.0.0.1:" + std::to_string(tcpPort), "--wait",
                                  "60"};
    live.insert(live.end(), world.begin(), world.end());
    StartedProgram peer(ProgramPath("simpeer"), Dir(), live);

    AgentsWindow* jakarta = nullptr;
    int humRed = -1;
    const auto findHumRed = [&] {
        const auto* town = static_cast<LODMesh*>(app_->GetObjectTable().GetObject(kJakarta));
        jakarta = town != nullptr ? town->GetAgentsWindow() : nullptr;
        humRed = -1;
        for (int row = 0; jakarta != nullptr && row < jakarta->GetAgentCount(); ++row)
            if (jakarta->GetAgentLine(row)->GetText() == "HumRed")
                humRed = row;
        return humRed >= 0;
    };
    // The requests are answered as the world stands once it is sent whole: the application has
    // logged all of it. A message is logged as it arrives, on the network thread, and applied at
    // the next frame: one more frame applies what was logged last.
    ASSERT_TRUE(FramesUntil([&] { return FileSize("run.log") >= FileSize("whole.log"); }))
        << "the whole world";
    Frame();
    ASSERT_TRUE(findHumRed()) << "Jakarta's agents window with HumRed";
    EXPECT_EQ(jakarta->GetOwner(), app_->GetObjectTable().GetObject(kJakarta));

    jakarta->SelectAgent(humRed, true);
    RequestListWindow* requests = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        OverlayWindow* child = jakarta->GetChild();
        if (child == nullptr || child->GetKind() != WindowKind::RequestList)
            return false;
        requests = static_cast<RequestListWindow*>(child);
        return requests->GetLineCount() > 0;
    })) << "the request list beside Jakarta's window";

    // The world's own batch windows go with the selection; the answer brings the request's: one
    // at its destination, headed by the request's name.
    const std::string request = requests->GetLine(0)->GetText();
    requests->Select(0, true);
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
    EXPECT_TRUE(FramesUntil([&] {
        WindowRefList& batches = app_->GetBatchWindows();
        for (WindowRef* ref = batches.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref)) {
            const auto* batch = static_cast<const BatchInfoWindow*>(ref->GetWindow());
            if (batch->GetOwner() == nullptr && batch->GetLineCount() > 0 &&
                batch->GetLine(0)->GetText() == request)
                return true;
        }
        return false;
    })) << "the batch window at "
        << request << "'s destination";

    Close();
    const RunResult result = peer.Stop();
    EXPECT_NE(result.out.find("Viewer sent HUMRED_SELECT()\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Viewer sent REQUEST_SELECT(NAME=\""), std::string::npos)
        << result.out;
}

} // namespace
