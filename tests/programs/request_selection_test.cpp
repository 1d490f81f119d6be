// The request list that SHOW_REQUEST_IDS rebuilds, as the simulation sees it: the test application
// on the generated data set with the 3D processing and its network on free ports, simpeer
// connected to it sending a town with HumRed and then each request list, and printing with their
// bytes the selections that come back. A rebuild that keeps the selected name sends its
// deselection and then its selection again.
#include "overlay/agents_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_line.h"
#include "tests/programs/program_runner.h"
#include "tests/protocol/loopback.h"
#include "tests/scene3d/table_fixture.h"

#include "protocol/tcp_server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// simpeer's line for the bytes of a frame of that type and payload, header included.
std::string Bytes(std::uint8_t type, const std::string& payload) {
    std::string bytes(1, static_cast<char>(type));
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(length >> (8 * i) & 0xff);
    bytes += payload;
    std::string hex;
    for (unsigned char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02x" : " %02x", byte);
        hex += pair;
    }
    return "Viewer sent bytes " + hex;
}

// Each part of the world comes from a simpeer of its own, connected to the application until the
// test has seen the selections of that part arrive, so that the test acts between the parts
// however slowly either side runs.
class RequestSelectionTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavril-requests-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scripts_ = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(scripts_);
        TableFixture::TearDown();
    }
    // simpeer connected to the port, sending the script's records and printing with their bytes
    // the frames that the application sends back, until it is stopped.
    std::unique_ptr<StartedProgram> Peer(int port, const std::string& name,
                                         const std::string& script) {
        std::ofstream(scripts_ / name) << script;
        return std::make_unique<StartedProgram>(
            ProgramPath("simpeer"), scripts_,
            std::vector<std::string>{"--connect", "127.0.0.1:" + std::to_string(port), "--timeout",
                                     "30", "--show-bytes", "--wait", "60", "script", name});
    }
    // The lines of the frames that the stopped simpeer received.
    static std::string Received(const RunResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string sent;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Viewer sent", 0) == 0)
                sent += line + "\n";
        return sent;
    }

private:
    std::filesystem::path scripts_;
};

TEST_F(RequestSelectionTest, ARebuildKeepingTheSelectedNameSendsItsDeselectionThenItsSelection) {
    const int tcpPort = FreePorts(2);
    app_->StartNetwork(Table(), tcpPort + 1, tcpPort);
    ASSERT_NE(app_->GetTcpServer(), nullptr);
    // The frames of the world until the condition holds.
    const auto until = [&](const std::function<bool()>& condition) {
        return WaitUntil(
            [&] {
                Step();
                return condition();
            },
            kEffectLimit);
    };
    const auto child = [&]() -> RequestListWindow* {
        const LODMesh* town = Object(1);
        OverlayWindow* window =
            town && town->GetAgentsWindow() ? town->GetAgentsWindow()->GetChild() : nullptr;
        return window && window->GetKind() == WindowKind::RequestList
                   ? static_cast<RequestListWindow*>(window)
                   : nullptr;
    };
    const std::string r2("r2\0", 3);

    auto peer = Peer(tcpPort, "town.txt",
                     "CREATE ID=1 NAME=\"Jakarta\" TYPE=\"CITY\" TEXTURE=\"TEXTURE_CITY_BAZE\" "
                     "RADIUS=0\n"
                     "SETPOS_2D ID=1 X=20000 Y=20000 ANGLE=0\n"
                     "SETINFO ID=1 STRING=\"Jakarta\"\n"
                     "AGENT_INFO NAME=\"HumRed\" TYPE=1 PARENT_ID=1\n");
    ASSERT_TRUE(until([&] { return Object(1) && Object(1)->GetAgentCount() == 1; }));
    Object(1)->GetAgentsWindow()->SelectAgentByName("HumRed", true);
    ASSERT_TRUE(peer->WaitForOutput(Bytes(0x26, "") + "\n")) << peer->Out();
    std::string sent = Received(peer->Stop());

    peer = Peer(tcpPort, "first.txt", "SHOW_REQUEST_IDS CONT_ID=1 NAMES=\"r1\",\"r2\"\n");
    ASSERT_TRUE(until([&] { return child() != nullptr; }));
    child()->SelectByName("r2", true);
    ASSERT_TRUE(peer->WaitForOutput(Bytes(0x29, r2) + "\n")) << peer->Out();
    sent += Received(peer->Stop());

    peer = Peer(tcpPort, "second.txt", "SHOW_REQUEST_IDS CONT_ID=1 NAMES=\"r2\",\"r3\"\n");
    // The new list may stand where the old one stood: it is told by its first line.
    ASSERT_TRUE(until([&] { return child() && child()->GetLine(0)->GetText() == "r2"; }));
    EXPECT_EQ(child()->GetLineCount(), 2);
    EXPECT_EQ(child()->FirstSelected(), "r2");
    EXPECT_TRUE(peer->WaitForOutput(Bytes(0x29, r2) + "\n")) << peer->Out();
    sent += Received(peer->Stop());

    EXPECT_EQ(sent, "Viewer sent HUMRED_SELECT()\n" + Bytes(0x26, "") + "\n" +
                        "Viewer sent REQUEST_SELECT(NAME=\"r2\")\n" + Bytes(0x29, r2) + "\n" +
                        "Viewer sent REQUEST_DESELECT(NAME=\"r2\")\n" + Bytes(0x2a, r2) + "\n" +
                        "Viewer sent REQUEST_SELECT(NAME=\"r2\")\n" + Bytes(0x29, r2) + "\n");
}

} // namespace
