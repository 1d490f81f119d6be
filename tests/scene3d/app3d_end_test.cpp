// The 3D application's ways out: ESC with windows of every kind open and selections made, and a
// start that ends inside its constructor. The sanitizer build checks that nothing is used after
// it went and nothing is left behind.
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/environment.h"
#include "engine/event_queue.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/request_list_window.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "scene3d/lod_mesh.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/support/program_globals.h"

#include <cstdlib>
#include <unistd.h>

namespace {

class App3DEndTest : public App3DFixture {};

TEST_F(App3DEndTest, EscWithHumRedAndARequestLineSelectedEndsCleanly) {
    Open("FPS=1000");
    const int white = GetPaletteColor(PaletteColor::White);
    const int black = GetPaletteColor(PaletteColor::Black);
    const FontEntry* font = app_->FindFont("FONT_WINDOW_REGULAR", true);
    LODMesh* town = MakeTown("Jakarta", 350, 663);
    AgentsWindow* agents = town->CreateAgentsWindow(font, white, black, white);
    town->AddAgent(new HostedAgent("HumRed", 2, town));
    agents->SelectAgent(0, true);
    auto* requests = new RequestListWindow("", font, white, black, white);
    requests->AddLine("request 1");
    requests->AddLine("request 2");
    agents->SetChild(requests);
    requests->Select(1, true);
    LODMesh* car = MakeCar("car", 340, 660);
    car->CreateBatchWindow(font, white, black, white)->AddText("cargo", true);
    Frame();
    MoveMouse(requests->GetX() + 2, requests->GetY() + 2);

    engine::Event esc;
    esc.type = engine::kEventKeyboard;
    esc.keyCode = esc.keyCooked = engine::kKeyEsc;
    esc.keyDown = true;
    Post(esc);
    Frame();
    EXPECT_TRUE(g_environment->Query<engine::EventQueue>()->IsShutdown());
    Close();
    EXPECT_EQ(g_app, nullptr);
}

// As the program does when its map cannot be loaded: the application is deleted without having
// run, its camera, view and scenery never made.
TEST_F(App3DEndTest, AnApplicationWhoseMapFailedGoesCleanly) {
    Configure("");
    MakeProgramGlobals({"-video=null"}, "tavril3d.cfg");
    auto* app = new EditorApp(g_environment);
    EXPECT_FALSE(app->LoadMap("nowhere.json"));
    EXPECT_EQ(app->GetFollowCamera(), nullptr);
    Close();
    EXPECT_EQ(g_app, nullptr);
}

TEST_F(App3DEndTest, AWindowFontThatCannotBeLoadedEndsTheStartInsideTheApplication) {
    EXPECT_EXIT(
        {
            ExitGuard::Disarm();
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            std::atexit(ExitCleanup);
            Open("FONT_WINDOW_REGULAR=fonts/missing.ttf");
        },
        ::testing::ExitedWithCode(1), "Error: Cannot load font \"FONT_WINDOW_REGULAR\"!");
}

} // namespace
