// Action markers: their life in frames, their rise, their place on the screen, and their ties
// to the agent and the host.
#include "tests/protocol/world_fixture.h"

#include "base/sprite_entry.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"

#include <climits>

namespace {

class PlainTexture : public engine::TextureHandle {
public:
    PlainTexture(int width, int height) : TextureHandle(width, height) {}
};

std::unique_ptr<SpriteEntry> Icon(const char* name, int width, int height) {
    return std::make_unique<SpriteEntry>(
        name, engine::Pixmap::Create(std::make_shared<PlainTexture>(width, height)));
}

class ActionMarkerTest : public WorldTest {
protected:
    // A marker of the host, with the icons of an action and no agent unless one is given.
    ActionMarker* Mark(HostedAgent* agent = nullptr) {
        return new ActionMarker(large_.get(), small_.get(), host_, agent);
    }
    int MarkerCount() const { return world_.markers.Count(); }
    // One frame as the programs run it: every marker ticks, then each that is left is updated
    // and drawn. Returns how many markers were drawn.
    int Frame() {
        world_.markers.TickAll();
        int drawn = 0;
        for (ActionMarker* m = world_.markers.Head(); m; m = ActionMarkerList::NextOf(m)) {
            m->Update();
            drawn += m->DrawCorner(false).has_value();
        }
        return drawn;
    }

    std::unique_ptr<SpriteEntry> large_ = Icon("large", 33, 21);
    std::unique_ptr<SpriteEntry> small_ = Icon("small", 17, 9);
    StandInObject* host_ = world_.MakeObject("Car_1", 1);
};

TEST_F(ActionMarkerTest, LivesFpsTimesTimeoutTicksAndIsDrawnOneFrameLess) {
    Mark();
    ASSERT_EQ(MarkerCount(), 1);
    int drawn = 0;
    int frames = 0;
    while (MarkerCount() > 0 && frames < 1000) {
        drawn += Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(drawn, 49);
}

// The two keys are the application's: read at its first marker and first update, kept while it
// lives, and read anew by the next application.
TEST_F(ActionMarkerTest, EachWorldReadsItsTimeoutAndRiseOnceAtTheirFirstUse) {
    const auto life = [this] {
        Mark();
        int frames = 0;
        while (MarkerCount() > 0 && frames < 1000) {
            Frame();
            ++frames;
        }
        return frames;
    };
    EXPECT_EQ(life(), 50);
    EXPECT_FLOAT_EQ(host_->askedRise, 49 * 50 / 2 * 0.1f);
    UseConfig("MAX_OBJECT_COUNT=8\nACTION_TIMEOUT=1\nACTION_SPEED_COEF=1\n");
    EXPECT_EQ(life(), 50) << "kept by this world";

    WorldStandIn next;
    StandInObject* host = next.MakeObject("Car_2", 2);
    new ActionMarker(large_.get(), small_.get(), host, nullptr);
    next.markers.TickAll();
    next.markers.Head()->Update();
    EXPECT_FLOAT_EQ(host->askedRise, 1.0f) << "read anew by the next world";
    int frames = 1;
    for (; next.markers.Count() > 0 && frames < 1000; ++frames)
        next.markers.TickAll();
    EXPECT_EQ(frames, 25);
}

TEST_F(ActionMarkerTest, FrameCountsOutsideTheIntRangeAreHeldInIt) {
    // 0 and negative rates end the marker at its first tick, before it is ever drawn.
    for (int fps : {0, -25, INT_MIN}) {
        world_.fps = fps;
        Mark();
        EXPECT_EQ(Frame(), 0) << fps;
        EXPECT_EQ(MarkerCount(), 0) << fps;
    }
    // A product above INT_MAX does not wrap into a marker that ends at once.
    world_.fps = INT_MAX;
    Mark();
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_EQ(MarkerCount(), 1);
}

TEST_F(ActionMarkerTest, RisesFasterAndFasterFromWhereItStarted) {
    host_->anchor = {10.0f, 20.0f, 30.0f};
    Mark();
    host_->anchor = {-1.0f, -1.0f, -1.0f}; // the host moves on; the icon stays where it began
    float rise = 0.0f;
    for (int n = 1; n <= 10; ++n) {
        Frame();
        rise = static_cast<float>(rise + n * 0.1);
        EXPECT_FLOAT_EQ(host_->askedRise, rise) << n;
    }
    EXPECT_NEAR(host_->askedRise, 5.5f, 1e-5f);
    EXPECT_EQ(host_->askedOrigin, glm::vec3(10.0f, 20.0f, 30.0f));
}

TEST_F(ActionMarkerTest, IconsAreCentredOnTheirScreenPointAndHiddenBehindTheCamera) {
    ActionMarker* marker = Mark();
    host_->screenPoint = {100.7f, 50.2f};
    marker->Update();
    EXPECT_EQ(marker->DrawCorner(false), (std::array<int, 2>{92, 46}));
    EXPECT_EQ(marker->DrawCorner(true), (std::array<int, 2>{84, 40}));

    host_->behindCamera = true;
    marker->Update();
    EXPECT_FALSE(marker->DrawCorner(false));
    EXPECT_FALSE(marker->DrawCorner(true));

    host_->behindCamera = false;
    host_->screenPoint = {-3.5f, 7.9f}; // truncated toward zero
    marker->Update();
    EXPECT_EQ(marker->DrawCorner(false), (std::array<int, 2>{-11, 3}));
}

TEST_F(ActionMarkerTest, AMissingIconIsNotDrawn) {
    ActionMarker* marker = new ActionMarker(nullptr, small_.get(), host_, nullptr);
    host_->screenPoint = {50.0f, 50.0f};
    marker->Update();
    EXPECT_FALSE(marker->DrawCorner(true));
    EXPECT_EQ(marker->DrawCorner(false), (std::array<int, 2>{42, 46}));
}

TEST_F(ActionMarkerTest, AnAgentsRowCountsItsRunningActions) {
    auto* agent = new HostedAgent("Trader", 1, host_);
    agent->SetIndex(2);
    world_.AddHostedAgent(agent);
    Mark(agent);
    Mark(agent);
    Mark(); // without agent: no row counts it
    ASSERT_EQ(host_->runningActions.size(), 3u);
    EXPECT_EQ(host_->runningActions[2], 2);

    // Deleting the agent takes its markers with it at once, and the row's count drops back.
    world_.agents.Remove(agent);
    EXPECT_EQ(MarkerCount(), 1);
    EXPECT_EQ(host_->runningActions[2], 0);
}

TEST_F(ActionMarkerTest, AMarkerThatEndsDoesNotStopTheWalk) {
    world_.fps = 0;
    Mark();
    world_.fps = 25;
    Mark();
    Frame();
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_FLOAT_EQ(host_->askedRise, 0.1f) << "the second marker was ticked in the same frame";
}

TEST_F(ActionMarkerTest, ForgettingAnObjectRemovesItsMarkersAndFreesItsAgents) {
    StandInObject* other = world_.MakeObject("Car_2", 2);
    auto* agent = new HostedAgent("Trader", 1, host_);
    agent->SetIndex(0);
    world_.AddHostedAgent(agent);
    world_.AddHostedAgent(new HostedAgent("Buyer", 1, other));
    Mark(agent);
    new ActionMarker(large_.get(), small_.get(), other, nullptr);

    world_.ForgetObject(host_);
    EXPECT_EQ(MarkerCount(), 1);
    EXPECT_EQ(world_.markers.Head()->GetHost(), other);
    EXPECT_EQ(host_->runningActions[0], 0);
    EXPECT_EQ(agent->GetHost(), nullptr);
    EXPECT_EQ(world_.agents.Find("Buyer")->GetHost(), other);
}

} // namespace
