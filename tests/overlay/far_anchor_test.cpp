// Screen positions from any float that a projection of the peer's places gives (not a number, an
// infinity, far beyond an int): the windows and action icons stand at the nearest position within
// kScreenLimit and draw from there. The sanitizer build checks that no conversion or sum on the way
// leaves the range of an int.
#include "tests/overlay/overlay_fixture.h"

#include "base/screen_coordinate.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/chart_window.h"
#include "protocol/action_marker.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Point = std::pair<int, int>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(ScreenCoordinate, TruncatesTowardZeroWithinTheLimitAndPutsNotANumberOffTheScreen) {
    const struct {
        double value;
        int coordinate;
    } cases[] = {
        {0.0, 0},
        {99.9, 99},
        {-99.9, -99},
        {-0.5, 0},
        {kScreenLimit - 0.5, kScreenLimit - 1},
        {kScreenLimit, kScreenLimit},
        {kScreenLimit + 0.5, kScreenLimit},
        {-kScreenLimit - 0.5, -kScreenLimit},
        {3.0e9, kScreenLimit},
        {-3.0e9, -kScreenLimit},
        {1.0e300, kScreenLimit},
        {-1.0e300, -kScreenLimit},
        {std::numeric_limits<double>::infinity(), kScreenLimit},
        {-std::numeric_limits<double>::infinity(), -kScreenLimit},
        {std::numeric_limits<double>::quiet_NaN(), -kScreenLimit},
        {-std::numeric_limits<double>::quiet_NaN(), -kScreenLimit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenCoordinate(c.value), c.coordinate) << c.value;
}

// An anchor value and where a window or icon hung on it stands: the limit, whatever the window's
// size, since every value here lies far beyond it.
struct FarCase {
    const char* name;
    float value;
    int at;
};

const FarCase kFarCases[] = {
    {"not a number", kNaN, -kScreenLimit},    {"infinity", kInfinity, kScreenLimit},
    {"-infinity", -kInfinity, -kScreenLimit}, {"1e30", 1.0e30f, kScreenLimit},
    {"-1e30", -1.0e30f, -kScreenLimit},       {"3e9", 3.0e9f, kScreenLimit},
};

class FarAnchorTest : public OverlayTest {
protected:
    // The drawing calls of the action.
    std::vector<std::string> Drawn(const std::function<void()>& draw) {
        Host().TakeCalls();
        draw();
        return Host().TakeCalls();
    }
    static std::string At(const char* call, int x, int y) {
        return std::string(call) + " " + std::to_string(x) + " " + std::to_string(y) + " ";
    }
};

TEST_F(FarAnchorTest, WindowsStandAtTheScreenLimitAndDrawFromThere) {
    for (const FarCase& c : kFarCases) {
        SCOPED_TRACE(c.name);
        StandInOwner car("car", 5);
        car.anchor = car.batchAnchor = {c.value, c.value, 1.0f};
        car.AddAgent("driver", 1);
        AgentsWindow* agents = car.CreateAgentsWindow(small_.get(), 1, 2, 3);
        BatchInfoWindow* batch = car.CreateBatchWindow(small_.get(), 1, 2, 3);
        batch->AddText("Batch 7", true);
        ChartWindow* chart = car.AddChart("load", small_.get(), 1, 2, 3);

        for (const bool expanded : {false, true}) {
            agents->UpdatePosition(expanded);
            EXPECT_EQ(Point(agents->GetX(), agents->GetY()), Point(c.at, c.at));
            const auto calls = Drawn([&] { agents->DrawAs(expanded); });
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls[0].rfind(At("box", c.at, c.at), 0), 0u) << calls[0];
        }
        batch->UpdatePosition();
        EXPECT_EQ(Point(batch->GetX(), batch->GetY()), Point(c.at, c.at));
        EXPECT_FALSE(Drawn([&] { batch->Draw(); }).empty());
        chart->UpdatePosition();
        EXPECT_EQ(Point(chart->GetX(), chart->GetY()), Point(c.at, c.at));
        EXPECT_FALSE(Drawn([&] { chart->Draw(); }).empty());
    }
}

TEST_F(FarAnchorTest, ActionIconsStandAtTheScreenLimit) {
    const SpriteEntry* icon = Host().LoadSprite("SPRITE_ICON", "icon.png");
    for (const FarCase& c : kFarCases) {
        SCOPED_TRACE(c.name);
        StandInOwner car("car", 5);
        car.anchor = {c.value, c.value, 1.0f};
        auto* marker = new ActionMarker(icon, icon, &car, nullptr);
        marker->Update();
        const std::array<int, 2> at{c.at, c.at};
        EXPECT_EQ(marker->DrawCorner(true), at);
        EXPECT_EQ(marker->DrawCorner(false), at);
        EXPECT_EQ(Drawn([&] { marker->Draw(true); }),
                  std::vector<std::string>{At("sprite", c.at, c.at) + "SPRITE_ICON"});
        Host().GetActionMarkers().RemoveMarkersOn(&car);
    }
}

} // namespace
