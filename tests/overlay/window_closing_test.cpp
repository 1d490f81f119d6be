// The closed-flag protocol between a window and the object that owns it: whichever side starts,
// the window is deleted exactly once and no reference to it is left; references go by identity,
// so an object's namesake keeps its own.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/vertical_chart_window.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

class WindowClosingTest : public OverlayTest {
protected:
    // How often the window was deleted.
    long Deleted(const OverlayWindow* window) {
        // Only addresses are compared, so the count also works for windows that have already been
        // freed.
        const auto& forgotten = Host().forgotten;
        return std::count(forgotten.begin(), forgotten.end(), window);
    }
    WindowRefList& List(WindowListKind kind) { return Host().WindowList(kind); }
    // The owners of the chart list's references, in list order.
    std::vector<std::pair<std::string, const WindowOwner*>> ChartRefs() {
        // Pairs each reference's name with its window's owner, so namesakes with the same chart
        // name can be told apart by identity.
        std::vector<std::pair<std::string, const WindowOwner*>> refs;
        for (WindowRef* ref = List(WindowListKind::Charts).Head(); ref;
             ref = WindowRefList::NextOf(ref))
            refs.emplace_back(ref->GetName(), ref->GetWindow()->GetOwner());
        return refs;
    }
};

// The first row closes each window through the window itself, the second through the owner; a
// vehicle's agents window is expected in VehicleAgents and a town's in TownAgents, and both kinds
// put their batch window in Batches.
TEST_F(WindowClosingTest, AgentsAndBatchWindowsGoOnceWhicheverSideStarts) {
    using Start = std::function<void(StandInOwner&)>;
    const struct {
        const char* how;
        int kind;
        WindowListKind agentsList;
        Start closeAgents;
        Start closeBatch;
    } cases[] = {
        {"the windows close themselves", DisplayedObject::kVehicle, WindowListKind::VehicleAgents,
         [](StandInOwner& o) { o.GetAgentsWindow()->Close(); },
         [](StandInOwner& o) { o.GetBatchWindow()->Close(); }},
        {"the owner destroys them", DisplayedObject::kTown, WindowListKind::TownAgents,
         [](StandInOwner& o) { o.DestroyAgentsWindow(); },
         [](StandInOwner& o) { o.DestroyBatchWindow(); }},
    };
    for (const auto& c : cases) {
        StandInOwner owner("depot", 3, c.kind);
        // The returned pointers are kept only as addresses, to count in forgotten once the windows
        // are gone.
        const OverlayWindow* agents = owner.CreateAgentsWindow(small_.get(), 1, 2, 3);
        const OverlayWindow* batch = owner.CreateBatchWindow(small_.get(), 1, 2, 3);
        // A fatal assert here stops the case before the closing checks run against a list that was
        // never filled.
        ASSERT_EQ(List(c.agentsList).Count(), 1) << c.how;
        ASSERT_EQ(List(WindowListKind::Batches).Count(), 1) << c.how;

        c.closeAgents(owner);
        // Whichever side closes it, the owner's pointer is cleared, the window is deleted exactly
        // once and its reference leaves the list.
        EXPECT_EQ(owner.GetAgentsWindow(), nullptr) << c.how;
        EXPECT_EQ(Deleted(agents), 1) << c.how;
        EXPECT_EQ(List(c.agentsList).Count(), 0) << c.how;
        c.closeBatch(owner);
        EXPECT_EQ(owner.GetBatchWindow(), nullptr) << c.how;
        EXPECT_EQ(Deleted(batch), 1) << c.how;
        EXPECT_EQ(List(WindowListKind::Batches).Count(), 0) << c.how;
        // Nothing is left to destroy.
        owner.DestroyAgentsWindow();
        owner.DestroyBatchWindow();
        // Cleared because the next case's windows may reuse freed addresses, which would otherwise
        // raise their Deleted counts.
        Host().forgotten.clear();
    }
}

TEST_F(WindowClosingTest, ReleasingTheOwnerClosesItsWindowsAndMakingOneReplacesTheOld) {
    auto owner = std::make_unique<StandInOwner>("car", 3);
    const OverlayWindow* first = owner->CreateAgentsWindow(small_.get(), 1, 2, 3);
    // A single agents window is not deleted until something replaces or closes it.
    EXPECT_EQ(Deleted(first), 0);
    const OverlayWindow* second = owner->CreateAgentsWindow(small_.get(), 1, 2, 3);
    // Creating a second agents window deletes the first and nothing else.
    EXPECT_EQ(Host().forgotten, std::vector<const OverlayWindow*>{first});
    Host().forgotten.clear();
    EXPECT_EQ(List(WindowListKind::VehicleAgents).Count(), 1);
    // The list keeps exactly one reference, now to the replacement.
    EXPECT_EQ(List(WindowListKind::VehicleAgents).Head()->GetWindow(), second);
    const OverlayWindow* batch = owner->CreateBatchWindow(small_.get(), 1, 2, 3);

    // Destroying the owner deletes each of its windows once and takes their references out of both
    // lists.
    owner.reset();
    EXPECT_EQ(Deleted(second), 1);
    EXPECT_EQ(Deleted(batch), 1);
    for (auto kind : {WindowListKind::VehicleAgents, WindowListKind::Batches})
        EXPECT_EQ(List(kind).Count(), 0);

    // Scenery's agents window stands in no list.
    StandInOwner house("house", -1, DisplayedObject::kScenery);
    // A scenery owner's agents window is created, but neither agents list gains a reference.
    house.CreateAgentsWindow(small_.get(), 1, 2, 3);
    for (auto kind : {WindowListKind::VehicleAgents, WindowListKind::TownAgents})
        EXPECT_EQ(List(kind).Count(), 0);
}

TEST_F(WindowClosingTest, ANamesakesReferenceStaysWhenAnObjectDestroysItsWindow) {
    StandInOwner first("car", 1);
    StandInOwner second("car", 2);
    const OverlayWindow* kept = first.CreateAgentsWindow(small_.get(), 1, 2, 3);
    second.CreateAgentsWindow(small_.get(), 1, 2, 3);
    first.CreateBatchWindow(small_.get(), 1, 2, 3);
    second.CreateBatchWindow(small_.get(), 1, 2, 3);

    // One window is closed through the owner and the other through the window itself, so both
    // paths are checked beside a namesake.
    second.DestroyAgentsWindow();
    second.GetBatchWindow()->Close();
    for (auto kind : {WindowListKind::VehicleAgents, WindowListKind::Batches}) {
        ASSERT_EQ(List(kind).Count(), 1);
        // The references left are first's, even though both owners are named "car".
        EXPECT_EQ(List(kind).Head()->GetWindow()->GetOwner(), &first);
    }
    EXPECT_EQ(List(WindowListKind::VehicleAgents).Head()->GetWindow(), kept);
}

TEST_F(WindowClosingTest, FreeBatchWindowsOfOneNameAreRemovedByIdentity) {
    std::vector<std::unique_ptr<BatchInfoWindow>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(std::make_unique<BatchInfoWindow>("", nullptr, small_.get(), 1, 2, 3));
        List(WindowListKind::Batches).AddWindow(windows.back().get());
    }
    WindowRefList& list = List(WindowListKind::Batches);
    // A second removal of the same window finds nothing and returns false.
    EXPECT_TRUE(list.RemoveRefTo(windows[1].get()));
    EXPECT_FALSE(list.RemoveRefTo(windows[1].get()));
    ASSERT_EQ(list.Count(), 2);
    // The remaining references keep their order: window 0, then window 2.
    EXPECT_EQ(list.Head()->GetWindow(), windows[0].get());
    EXPECT_EQ(WindowRefList::NextOf(list.Head())->GetWindow(), windows[2].get());
    // The list is cleared before windows frees the windows, so the host's list keeps no references
    // to them.
    list.Clear();
}

TEST_F(WindowClosingTest, ClearingTheBatchWindowsDestroysOwnedAndFreeOnes) {
    StandInOwner car("car", 1);
    const OverlayWindow* owned = car.CreateBatchWindow(small_.get(), 1, 2, 3);
    // No delete follows: ClearBatchWindows is expected to delete this free window as well.
    auto* free = new BatchInfoWindow("", nullptr, small_.get(), 1, 2, 3);
    List(WindowListKind::Batches).AddWindow(free);
    StandInOwner town("town", 2, DisplayedObject::kTown);
    town.CreateBatchWindow(small_.get(), 1, 2, 3);

    // Deletes owned and free batch windows alike and clears each owner's pointer, giving three
    // reports: car's, the free one and town's.
    Host().ClearBatchWindows();
    EXPECT_EQ(List(WindowListKind::Batches).Count(), 0);
    EXPECT_EQ(car.GetBatchWindow(), nullptr);
    EXPECT_EQ(town.GetBatchWindow(), nullptr);
    EXPECT_EQ(Deleted(owned), 1);
    EXPECT_EQ(Deleted(free), 1);
    EXPECT_EQ(Host().forgotten.size(), 3u);
}

} // namespace

namespace {

TEST_F(WindowClosingTest, ChartsGoOnceWhicheverSideStartsAndANamesakeKeepsItsReference) {
    using Start = std::function<void(StandInOwner&, ChartWindow&)>;
    const struct {
        const char* how;
        Start close;
    } cases[] = {
        {"the chart closes itself", [](StandInOwner&, ChartWindow& c) { c.Close(); }},
        {"the owner removes it", [](StandInOwner& o, ChartWindow&) { o.RemoveChart("Cargo"); }},
    };
    for (const auto& c : cases) {
        StandInOwner car("car", 1);
        StandInOwner twin("car", 2);
        ChartWindow* chart = car.AddChart("Cargo", small_.get(), 1, 2, 3);
        car.AddChart("Crew", small_.get(), 1, 2, 3);
        twin.AddChart("Cargo", small_.get(), 1, 2, 3);
        // car's two charts plus twin's "Cargo".
        ASSERT_EQ(List(WindowListKind::Charts).Count(), 3) << c.how;
        // The windows of the case before went at the end of its scope.
        Host().forgotten.clear();

        c.close(car, *chart);
        // Either way the chart is deleted once and car no longer finds it or counts it.
        EXPECT_EQ(Deleted(chart), 1) << c.how;
        EXPECT_EQ(car.FindChart("Cargo"), nullptr) << c.how;
        EXPECT_EQ(car.GetChartCount(), 1) << c.how;
        // The surviving references keep their order: car's "Crew", then twin's "Cargo".
        EXPECT_EQ(ChartRefs(), (std::vector<std::pair<std::string, const WindowOwner*>>{
                                   {"Crew", &car}, {"Cargo", &twin}}))
            << c.how;
        // Nothing is left to remove.
        car.RemoveChart("Cargo");
        // Still two references, so car's second RemoveChart("Cargo") did not reach twin's
        // namesake.
        EXPECT_EQ(List(WindowListKind::Charts).Count(), 2) << c.how;
    }
}

TEST_F(WindowClosingTest, AChartOfANameInUseReplacesTheOldAndReleasingTheOwnerClosesAll) {
    auto owner = std::make_unique<StandInOwner>("car", 1);
    ChartWindow* first = owner->AddChart("Cargo", small_.get(), 1, 2, 3);
    ChartWindow* second = owner->AddChart("Cargo", small_.get(), 1, 2, 3);
    // A second chart under a name already in use deletes the first one at once.
    EXPECT_EQ(Host().forgotten, std::vector<const OverlayWindow*>{first});
    EXPECT_EQ(ChartRefs(),
              (std::vector<std::pair<std::string, const WindowOwner*>>{{"Cargo", owner.get()}}));
    EXPECT_EQ(List(WindowListKind::Charts).Head()->GetWindow(), second);
    // Cleared so that the next count sees only the vertical chart.
    Host().forgotten.clear();
    // The vertical chart follows the same protocol.
    ChartWindow* vertical = owner->AdoptChart(
        std::make_unique<VerticalChartWindow>("Crew", owner.get(), small_.get(), 1, 2, 3));
    // An adopted vertical chart that closes itself is deleted once, just like an ordinary chart.
    vertical->Close();
    EXPECT_EQ(Deleted(vertical), 1);
    ChartWindow* third = owner->AdoptChart(
        std::make_unique<VerticalChartWindow>("Fuel", owner.get(), small_.get(), 1, 2, 3));
    // second and third are left.
    EXPECT_EQ(List(WindowListKind::Charts).Count(), 2);
    // Cleared so that after the reset forgotten holds only what releasing the owner deletes.
    Host().forgotten.clear();

    owner.reset();
    EXPECT_EQ(Deleted(second), 1);
    EXPECT_EQ(Deleted(third), 1);
    // Releasing the owner deletes exactly its two remaining charts and empties the chart list.
    EXPECT_EQ(Host().forgotten.size(), 2u);
    EXPECT_EQ(List(WindowListKind::Charts).Count(), 0);
}

} // namespace
