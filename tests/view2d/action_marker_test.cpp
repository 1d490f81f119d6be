// The action icons of map objects: they rise from the host's window anchor faster and faster,
// follow the host over the map, are drawn large above zoom 2, catch up at once after a time with
// actions off, and end on time also when their host stands out of reach.
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/view2d/app2d_fixture.h"
#include "view2d/map_object.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// On the 640 map at zoom 1: the screen point (300, 200), so the window anchor is (300, 185).
const glm::vec3 kAt300x200{300.0f / 640, 0.0f, 120.0f / 640};

using Corner = std::optional<std::array<int, 2>>;

class ActionMarkerTest : public App2DFixture {
protected:
    // FPS × ACTION_TIMEOUT frames of life.
    void Start(const std::string& speed, const std::string& timeout = "2.0",
               const glm::vec3& at = kAt300x200) {
        OpenRecording("FPS=25\nACTION_SPEED_COEF=" + speed + "\nACTION_TIMEOUT=" + timeout);
        small_ = MakeSprite("small icon", 16, 16);
        large_ = MakeSprite("large icon", 24, 24);
        host_ = MakeCar("car", 1, at);
        marker_ = new ActionMarker(large_, small_, host_, nullptr);
    }
    // The small icon's corner's y after the next frame.
    int NextY() {
        Frame();
        const Corner corner = marker_->DrawCorner(false);
        return corner ? (*corner)[1] : -1;
    }

    SpriteEntry* small_ = nullptr;
    SpriteEntry* large_ = nullptr;
    MapObject* host_ = nullptr;
    ActionMarker* marker_ = nullptr;
};

TEST_F(ActionMarkerTest, TheIconRisesByTheElapsedFramesAtEachUpdate) {
    Start("0.5");
    // Offsets -0.5, -1.5, -3.0 from the anchor's 185, less half the icon's 16.
    EXPECT_EQ(NextY(), 176);
    EXPECT_EQ(NextY(), 175);
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, Pixmap(*small_, 292, 174)), 1);
    EXPECT_EQ(Count(calls, "pixmap 24x24"), 0);
}

TEST_F(ActionMarkerTest, AtZoomThreeTheLargeIconIsDrawnAndTheIconFollowsItsHost) {
    Start("0.5");
    Key('x');
    std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, "pixmap 16x16"), 1) << "small at zoom 2";
    Key('x');
    calls = DrawFrame();
    const glm::vec2 anchor = host_->GetAnchorPosition();
    EXPECT_EQ(Count(calls, "pixmap 16x16"), 0);
    // Two frames: risen by 0.5 + 1.0.
    EXPECT_EQ(Count(calls, Pixmap(*large_, static_cast<int>(anchor.x - 12),
                                  static_cast<int>(anchor.y - 1.5f - 12))),
              1);
}

TEST_F(ActionMarkerTest, AfterActionsWereOffTheIconCatchesUpAtOnce) {
    Start("0.5");
    EXPECT_EQ(NextY(), 176);
    Key('t');
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, "pixmap 16x16"), 0);
    Frame();
    Key('T');
    // Frame 4: -0.5 - 4 × 0.5 = -2.5, so 185 - 2.5 - 8 = 174.5.
    EXPECT_EQ(NextY(), 174);
}

TEST_F(ActionMarkerTest, AMarkerEndsOnTheFrameItsTimeRunsOut) {
    Start("0.5", "0.2");
    for (int frame = 1; frame < 5; ++frame)
        Frame();
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(app_->GetActionMarkers().Count(), 0);
    EXPECT_EQ(Count(calls, "pixmap 16x16"), 0) << "gone before the frame's drawing";
}

TEST_F(ActionMarkerTest, AnIconOutOfReachIsNotDrawnAndStillEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Hosts whose places the peer put beyond any screen, or at no number at all.
    const glm::vec3 places[] = {
        {1e30f, 0.0f, 0.2f}, {0.5f, 0.0f, -1e30f}, {nan, 0.0f, 0.2f}, {0.5f, 0.0f, infinity}};
    for (const glm::vec3& at : places) {
        SCOPED_TRACE(::testing::Message() << at.x << " " << at.z);
        Start("0.5", "0.4", at);
        for (int frame = 1; frame < 10; ++frame) {
            const std::vector<std::string> calls = DrawFrame();
            EXPECT_EQ(Count(calls, "pixmap 16x16"), 0) << "frame " << frame;
            EXPECT_FALSE(marker_->DrawCorner(false));
        }
        DrawFrame();
        EXPECT_EQ(app_->GetActionMarkers().Count(), 0);
        Close();
    }
}

TEST_F(ActionMarkerTest, ARiseOutOfItsRangeEndsTheProgramAtTheFirstUpdate) {
    for (const char* speed : {"1e30", "nan", "inf", "-1e30"}) {
        SCOPED_TRACE(speed);
        Start(speed);
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                ExitGuard::Disarm();
                DrawFrame();
            },
            ::testing::ExitedWithCode(1),
            "^\nError: Config parameter \"ACTION_SPEED_COEF\" out of range!\n\n$");
        Close();
    }
}

TEST_F(ActionMarkerTest, TheAgentsRowCountsTheRunningAction) {
    Start("0.5", "0.2");
    auto* agent = new HostedAgent("driver", 1, host_);
    host_->AddAgent(agent);
    AgentsWindow* window =
        host_->CreateAgentsWindow(app_->FindFont("FONT_WINDOW_REGULAR", true), 0, 0, 0);
    new ActionMarker(large_, small_, host_, agent);
    EXPECT_EQ(window->GetActionCount(0), 1);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(window->GetActionCount(0), 0);
}

} // namespace
