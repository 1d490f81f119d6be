// The 3D application networked on free ports with simpeer's living world connected to it:
// selecting HumRed in Jakarta's agents window brings the request list beside it, and selecting
// one of its lines brings the batch windows of that request, as the simulation answers them.
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/window_ref.h"
#include "protocol/com_analyzer.h"
#include "protocol/tcp_server.h"
#include "scene3d/lod_mesh.h"
#include "tests/programs/program_runner.h"
#include "tests/protocol/loopback.h"
#include "tests/scene3d/app3d_fixture.h"

#include <future>

namespace {

// HumRed's town in simpeer's world.
constexpr int kJakarta = 24;

class App3DNetworkTest : public App3DFixture {
protected:
    // Frames until the condition holds, at most for the time.
    bool FramesUntil(const std::function<bool()>& condition, std::chrono::seconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
        }
        return true;
    }
    // Frames until no record has arrived for half a second: the world has been sent whole.
    bool FramesUntilQuiet() {
        std::uint64_t last = 0;
        auto still = std::chrono::steady_clock::now();
        return FramesUntil([&] {
            std::uint64_t received = 0;
            for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type)
                received += g_comAnalyzer.GetReceived(type);
            const auto now = std::chrono::steady_clock::now();
            if (received != last) {
                last = received;
                still = now;
            }
            return received > 0 && now - still > 500ms;
        });
    }
};

TEST_F(App3DNetworkTest, HumRedBringsTheRequestListAndALineItsBatchWindows) {
    Open("FPS=1000\nUSE_NETWORK=false");
    const int tcpPort = FreePorts(2);
    app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
    ASSERT_NE(app_->GetTcpServer(), nullptr);
    // The world of 40 seconds at once, then the connection kept for the answers.
    auto peer = std::async(std::launch::async, [&] {
        return RunProgram(ProgramPath("simpeer"), Dir(),
                          {"logistics", "--connect", "127.0.0.1:" + std::to_string(tcpPort),
                           "--speed", "0", "--duration", "40", "--wait", "15"});
    });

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
    ASSERT_TRUE(FramesUntil(findHumRed)) << "Jakarta's agents window with HumRed";
    // The requests are answered as the world stands once it is sent whole.
    ASSERT_TRUE(FramesUntilQuiet());
    ASSERT_TRUE(findHumRed());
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
    const RunResult result = peer.get();
    EXPECT_NE(result.out.find("Viewer sent HUMRED_SELECT()\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Viewer sent REQUEST_SELECT(NAME=\""), std::string::npos)
        << result.out;
}

} // namespace
