// The 3D application's mouse: the menu on the right button, selection in the window under the
// mouse, following a clicked vehicle from viewpoint to viewpoint, detaching on anything else, and
// the analyser's panel taking both buttons while shown.
#include "overlay/agents_window.h"
#include "overlay/popup_menu.h"
#include "protocol/com_analyzer.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "scene3d/lod_mesh.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"

namespace {

const engine::Vec3 kUp(0, 1, 0);

class App3DMouseTest : public App3DFixture {
protected:
    void SetUp() override {
        App3DFixture::SetUp();
        Open("FPS=1000");
        car_ = MakeCar("car", 200, 400);
        const engine::Vec3 at = car_->GetCurrentModel()->GetPosition();
        LookFrom(at + engine::Vec3(0, 8, -20), at + kUp);
    }
    engine::Vec3 CarPoint() const { return car_->GetCurrentModel()->GetPosition() + kUp; }

    LODMesh* car_ = nullptr;
};

TEST_F(App3DMouseTest, TheRightButtonOpensTheMenuThereAndHidesItWhenShown) {
    PopupMenu& menu = *app_->GetPopupMenu();
    Click(100, 120, 2);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(std::pair(menu.GetMenu()->GetX(), menu.GetMenu()->GetY()), std::pair(100, 120));
    Click(300, 200, 2);
    EXPECT_FALSE(menu.IsVisible());
    Click(300, 200, 2);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(std::pair(menu.GetMenu()->GetX(), menu.GetMenu()->GetY()), std::pair(300, 200));
    // A left click on the scene while the menu shows only hides it.
    const auto [x, y] = ScreenOf(CarPoint());
    Click(x, y, 1);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(app_->GetFollowCamera()->GetTarget(), nullptr);
    // The middle button does nothing.
    Click(x, y, 3);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(app_->GetFollowCamera()->GetTarget(), nullptr);
}

TEST_F(App3DMouseTest, AVehicleClickedTwiceIsFollowedFromItsFirstThenItsNextViewpoint) {
    app_->SetCameraMode(2);
    const auto [x, y] = ScreenOf(CarPoint());
    Click(x, y, 1);
    FollowCamera& camera = *app_->GetFollowCamera();
    EXPECT_EQ(app_->GetCameraMode(), 0);
    EXPECT_EQ(camera.GetTarget(), car_);
    Click(x, y, 1);
    EXPECT_EQ(camera.GetTarget(), car_);
    // Slots 0 and 3 are filled: the second click took slot 3, a third wraps to slot 0.
    EXPECT_EQ(car_->NextViewpoint(), car_->GetViewpoint(0));
}

TEST_F(App3DMouseTest, AnythingButAVehicleDetachesAndLevelsTheCamera) {
    LODMesh* town = MakeTown("town", 230, 400);
    // The town's base sinks into the ground to its top: lifted, it stands out to be clicked.
    ModelNode* base = town->GetCurrentModel();
    base->SetPosition(base->GetPosition() + kUp);
    FollowCamera& camera = *app_->GetFollowCamera();
    const engine::Vec3 eye = camera.GetCameraPosition();
    struct Case {
        const char* name;
        engine::Vec3 at;
        // What the click picks: the town's model, or no model at all.
        const ModelObject* owner;
    };
    const Case cases[] = {
        {"town", base->GetPosition() + engine::Vec3(0, -0.1f, -2), town},
        {"terrain", car_->GetCurrentModel()->GetPosition() + engine::Vec3(-6, 0, 3), nullptr},
        {"sky", eye + engine::Vec3(0, 50, 30), nullptr},
    };
    for (const Case& c : cases) {
        camera.SetTarget(car_, car_->FirstViewpoint());
        camera.SetCameraPosition(eye);
        camera.LookAt(CarPoint(), kUp);
        camera.GetTransform().RotateThis(engine::Vec3(0, 0, 1), 0.2f);
        const engine::Vec3 forward = camera.GetForward();
        const auto [x, y] = ScreenOf(c.at);
        const ModelNode* picked = app_->PickMesh(x, y, true);
        EXPECT_EQ(picked != nullptr ? picked->GetOwner() : nullptr, c.owner) << c.name;
        Click(x, y, 1);
        EXPECT_EQ(camera.GetTarget(), nullptr) << c.name;
        EXPECT_EQ(app_->GetCameraMode(), 0) << c.name;
        EXPECT_NEAR(glm::dot(camera.GetForward(), forward), 1.0f, 1e-5) << c.name;
        const engine::Vec3 side = camera.GetTransform().ThisToOtherDirection(engine::Vec3(1, 0, 0));
        EXPECT_NEAR(side.y, 0.0f, 1e-5) << c.name;
    }
    // A house is scenery: clicking it detaches too.
    LODMesh* house = static_cast<LODMesh*>(app_->GetObjects().Head());
    const engine::Vec3 housePoint = house->GetCurrentModel()->GetPosition() + kUp;
    LookFrom(housePoint + engine::Vec3(0, 10, -25), housePoint);
    camera.SetTarget(car_, car_->FirstViewpoint());
    const auto [hx, hy] = ScreenOf(housePoint);
    ASSERT_NE(app_->PickMesh(hx, hy, true), nullptr);
    EXPECT_EQ(app_->PickMesh(hx, hy, true)->GetOwner(), house);
    Click(hx, hy, 1);
    EXPECT_EQ(camera.GetTarget(), nullptr);
}

TEST_F(App3DMouseTest, ALeftClickOnAnAgentRowTogglesItAndOnTheFrameReachesTheScene) {
    const int white = GetPaletteColor(PaletteColor::White);
    AgentsWindow* window =
        car_->CreateAgentsWindow(app_->FindFont("FONT_WINDOW_REGULAR", true), white,
                                 GetPaletteColor(PaletteColor::Black), white);
    car_->AddAgent(new HostedAgent("driver", 1, car_));
    Frame();
    ASSERT_TRUE(window->IsExpanded());
    const TextLine& row = *window->GetAgentLine(0);
    const int rowX = window->GetX() + row.GetX() + 2;
    const int rowY = window->GetY() + window->GetIconRowHeight() + window->GetInfoHeight() + 2 +
                     row.GetY() + row.GetHeight() / 2;
    MoveMouse(rowX, rowY);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), window);
    app_->SetCameraMode(2);
    Click(rowX, rowY, 1);
    EXPECT_TRUE(window->IsAgentSelected(0));
    EXPECT_EQ(app_->GetCameraMode(), 2) << "the camera stays";
    Click(rowX, rowY, 1);
    EXPECT_FALSE(window->IsAgentSelected(0));

    // The window's frame above the rows goes on to the scene.
    MoveMouse(window->GetX() + 1, window->GetY() + 1);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), window);
    Click(window->GetX() + 1, window->GetY() + 1, 1);
    EXPECT_EQ(app_->GetCameraMode(), 0);
    EXPECT_FALSE(window->IsAgentSelected(0));
}

TEST_F(App3DMouseTest, AShownAnalyserTakesBothButtons) {
    app_->SetAnalyzerShown(true);
    // Row 3 (type 4) answers at y 84.
    Click(500, 84, 1);
    EXPECT_FALSE(g_comAnalyzer.IsGraphed(4));
    Click(500, 84, 2);
    EXPECT_FALSE(g_comAnalyzer.IsEnabled(4));
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_EQ(app_->GetFollowCamera()->GetTarget(), nullptr);
    Click(500, 84, 1);
    Click(500, 84, 2);
    EXPECT_TRUE(g_comAnalyzer.IsGraphed(4));
    EXPECT_TRUE(g_comAnalyzer.IsEnabled(4));
    // A shown menu is hidden first.
    app_->GetPopupMenu()->Show();
    Click(500, 84, 1);
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_TRUE(g_comAnalyzer.IsGraphed(4));
}

} // namespace
