// The windows of map objects placed at the objects' anchor points each frame: agents windows and
// charts centred above the window anchor with a leader line down to the object, batch windows
// with their arrow on the batch anchor or on a free map point, and nothing placed for a hidden
// object.
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/window_ref.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "tests/view2d/app2d_fixture.h"
#include "view2d/map_object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// On the 640 map (scroll (0, 80)) at zoom 1 this map position lies at the screen point
// (300, 200).
const glm::vec3 kAt300x200{300.0f / 640, 0.0f, 120.0f / 640};

using Point = std::pair<int, int>;

Point At(const OverlayWindow& window) {
    return {window.GetX(), window.GetY()};
}

class PlacementTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        OpenRecording();
        white_ = GetPaletteColor(PaletteColor::White);
        font_ = app_->FindFont("FONT_WINDOW_REGULAR", true);
        // Every batch window takes this arrow, 10 pixels high.
        arrow_ = MakeSprite("SPRITE_BATCH_ARROW", 12, 10);
    }

    int white_ = 0;
    const FontEntry* font_ = nullptr;
    SpriteEntry* arrow_ = nullptr;
};

TEST_F(PlacementTest, AgentsWindowsStandCentredOnTheWindowAnchorWithALeaderDown) {
    MapObject* car = MakeCar("car", 1, kAt300x200);
    AgentsWindow* window = car->CreateAgentsWindow(font_, white_, 0, app_->FindRGB(1, 2, 3));
    window->AddInfoText("Cargo", true);
    car->AddAgent(new HostedAgent("driver", 1, car));
    const std::vector<std::string> calls = DrawFrame();
    ASSERT_EQ(car->GetScreenPosition(), glm::vec2(300, 200));
    const int w = window->GetWidth(false), h = window->GetHeight(false);
    EXPECT_EQ(At(*window), Point(300 - w / 2, 185 - h));
    EXPECT_EQ(Count(calls, "line 300 185 300 200 " + std::to_string(app_->FindRGB(1, 2, 3))), 1);
    // Expanded with agent details, from the next frame on, at the same anchor.
    Key('d');
    DrawFrame();
    EXPECT_TRUE(window->IsExpanded());
    EXPECT_EQ(At(*window), Point(300 - window->GetWidth(true) / 2, 185 - window->GetHeight(true)));
}

TEST_F(PlacementTest, OddWidthsAreHalvedDownwardAndPositionsTruncated) {
    MapObject* car = MakeCar("car", 1, kAt300x200);
    BatchInfoWindow* batch = car->CreateBatchWindow(font_, white_, 0, white_);
    batch->SetSize(121, 40);
    DrawFrame();
    EXPECT_EQ(At(*batch), Point(240, 200 - 40 - 10));
    // A fractional anchor: the corner is truncated toward zero.
    car->SetBatchAnchor({0.7f, 0.9f});
    DrawFrame();
    EXPECT_EQ(At(*batch), Point(240, 150));
}

TEST_F(PlacementTest, ChartsStandWhereTheAgentsWindowStands) {
    MapObject* town = MakeTown("town", 1, kAt300x200);
    HorizontalChartWindow* chart = town->AddChart("stock", font_, white_, 0, white_);
    chart->AddBar("food", white_, 50);
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(At(*chart), Point(300 - chart->CurrentWidth() / 2, 185 - chart->CurrentHeight()));
    EXPECT_EQ(Count(calls, "line 300 185 300 200 " + std::to_string(chart->GetFrameColour())), 1);
}

TEST_F(PlacementTest, AFreeBatchWindowFollowsItsMapPointThroughZoomAndScroll) {
    Close();
    OpenRecording("", 800, 600);
    arrow_ = MakeSprite("SPRITE_BATCH_ARROW", 12, 10);
    font_ = app_->FindFont("FONT_WINDOW_REGULAR", true);
    auto* free = new BatchInfoWindow("", nullptr, font_, white_, 0, white_);
    free->SetSize(100, 30);
    free->SetWorldPosition({0.0f, 0.5f, 0.0f});
    app_->GetBatchWindows().AddWindow(free);
    DrawFrame();
    EXPECT_EQ(At(*free), Point(-50, 460));
    // At zoom 2 the point lies at (-400, -100 + 800).
    Key('x');
    DrawFrame();
    EXPECT_EQ(At(*free), Point(-450, 660));
    // Dragged by (30, -20).
    Press(10, 10, 1);
    Move(40, -10);
    Release(40, -10, 1);
    DrawFrame();
    EXPECT_EQ(At(*free), Point(-420, 640));
}

TEST_F(PlacementTest, WindowsOfAHiddenObjectAreNeitherPlacedNorDrawn) {
    MapObject* car = MakeCar("car", 1, kAt300x200);
    AgentsWindow* agents = car->CreateAgentsWindow(font_, white_, 0, white_);
    HorizontalChartWindow* chart = car->AddChart("stock", font_, white_, 0, white_);
    BatchInfoWindow* batch = car->CreateBatchWindow(font_, white_, 0, white_);
    batch->AddText("cargo", true);
    DrawFrame();
    const Point agentsAt = At(*agents), chartAt = At(*chart), batchAt = At(*batch);
    car->Hide();
    Key('x');
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(At(*agents), agentsAt);
    EXPECT_EQ(At(*chart), chartAt);
    EXPECT_EQ(At(*batch), batchAt);
    EXPECT_EQ(Count(calls, "line "), 0) << "no leader line, no frame";
    EXPECT_FALSE(agents->IsVisible());
    // The shared placement keeps a hidden owner's window hidden.
    agents->UpdatePosition(false);
    EXPECT_FALSE(agents->IsVisible());
    car->Show();
    DrawFrame();
    EXPECT_NE(At(*agents), agentsAt) << "placed at zoom 2";
}

} // namespace
