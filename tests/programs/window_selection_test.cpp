// The selections that the windows send, as the simulation receives them: a test application
// networked on free ports, simpeer connected to it printing every frame the viewer sends with
// its bytes, and the windows driven by their own operations. The expected bytes are written out
// here from the wire layout, not taken from the encoders.
#include "overlay/request_list_window.h"
#include "tests/programs/program_runner.h"
#include "tests/protocol/loopback.h"
#include "tests/shell/app_fixture.h"
#include "tests/shell/windowed_objects.h"

#include "protocol/tcp_server.h"

#include <cstdio>
#include <sstream>

namespace {

// The lines simpeer prints for one frame: its description and its bytes, header included.
std::string Sent(const std::string& description, std::uint8_t type, const std::string& payload) {
    std::string bytes = std::string(1, static_cast<char>(type));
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
    return "Viewer sent " + description + "\nViewer sent bytes " + hex + "\n";
}

std::string Agent(const char* what, const std::string& name, std::uint8_t type) {
    return Sent(std::string(what) + "(NAME=\"" + name + "\", ID=5)", type,
                name + std::string("\0\5\0", 3));
}

std::string Request(const char* what, const std::string& name, std::uint8_t type) {
    return Sent(std::string(what) + "(NAME=\"" + name + "\")", type, name + std::string(1, '\0'));
}

class WindowSelectionTest : public AppFixture {};

TEST_F(WindowSelectionTest, TheSimulationReceivesEachSelectionInOrderAndWhole) {
    Start("FPS=1000\nAPPLICATION_TITLE=Selections\n" + WindowKeys());
    WriteArrow(9, 6, 255, 0, 255);
    Write("empty.txt", "");
    TestApp& app = Make();
    FontEntry* font = app.LoadFont("FONT", kDejaVu);
    CollectingSink sink;
    const int tcpPort = FreePorts(2);
    app.StartNetwork(sink, tcpPort + 1, tcpPort);
    ASSERT_NE(app.GetTcpServer(), nullptr);

    // simpeer holds the connection, printing what the application sends, until the test has
    // seen the last selection arrive.
    StartedProgram peer(ProgramPath("simpeer"), std::filesystem::current_path(),
                        {"script", "empty.txt", "--connect", "127.0.0.1:" + std::to_string(tcpPort),
                         "--timeout", "30", "--show-bytes", "--wait", "60"});
    ASSERT_TRUE(WaitUntil([&] { return app.GetTcpServer()->IsConnected(); }, kEffectLimit));

    StandInOwner car("car", 5);
    AgentsWindow* agents = car.CreateAgentsWindow(font, 1, 2, 3);
    const std::string longName = "Transport agent number 0000042"; // 30 characters
    for (const std::string& name :
         {std::string("ab"), std::string("cd"), longName, std::string("HumRed")})
        car.AddAgent(name, 1);
    agents->SelectAgent(0, true);
    agents->SelectAgent(0, true);
    agents->SelectAgent(1, true);
    agents->SelectAgent(2, true);
    agents->SelectAgent(3, true);

    auto* requests = new RequestListWindow("", font, 1, 2, 3);
    std::vector<std::string> names;
    for (int i = 0; i < 255; ++i)
        names.push_back("request " + std::to_string(i));
    names[150] = std::string(5000, 'n');
    for (const std::string& name : names)
        requests->AddLine(name);
    agents->SetChild(requests);
    app.GetBatchWindows().AddWindow(new BatchInfoWindow("", nullptr, font, 1, 2, 3));
    car.CreateBatchWindow(font, 1, 2, 3);
    // A selection from none clears the batch windows too.
    requests->Select(150, true);
    EXPECT_EQ(app.GetBatchWindows().Count(), 0);
    EXPECT_EQ(car.GetBatchWindow(), nullptr);
    car.DestroyAgentsWindow();

    const std::string last = Request("REQUEST_DESELECT", names[150], 0x2a);
    EXPECT_TRUE(peer.WaitForOutput(last)) << peer.Out();
    const RunResult r = peer.Stop();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string viewerSent;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Viewer sent", 0) == 0)
            viewerSent += line + "\n";
    const std::string shown = longName.substr(0, 22) + "...";
    EXPECT_EQ(viewerSent,
              Agent("AGENT_SELECT", "ab", 0x20) + Agent("AGENT_DESELECT", "ab", 0x21) +
                  Agent("AGENT_SELECT", "cd", 0x20) + Agent("AGENT_DESELECT", "cd", 0x21) +
                  Agent("AGENT_SELECT", shown, 0x20) + Agent("AGENT_DESELECT", shown, 0x21) +
                  Sent("HUMRED_SELECT()", 0x26, "") + Request("REQUEST_SELECT", names[150], 0x29) +
                  Sent("HUMRED_DESELECT()", 0x27, "") + last);
    // The first frame exactly as the wire layout has it.
    EXPECT_EQ(viewerSent.substr(0, viewerSent.find('\n', viewerSent.find('\n') + 1)),
              "Viewer sent AGENT_SELECT(NAME=\"ab\", ID=5)\n"
              "Viewer sent bytes 20 05 00 00 00 61 62 00 05 00");
}

} // namespace
