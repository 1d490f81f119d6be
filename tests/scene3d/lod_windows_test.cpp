/*
 * Tests the overlay windows an LODMesh owns: its agents window, its batch window and its named
 * charts. The fixture loads one font in SetUp and creates every window with it and the same three
 * colours. Helpers read the application's window lists, count deletions recorded in
 * forgottenWindows, and read an agents window's row texts and selection. Each test builds objects
 * with the LODFixture makers and opens windows through the helpers. It then changes the objects
 * (agents, hiding, camera) and checks that windows, lists, deletions and screen anchors follow.
 */
#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/text_line.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "shell/follow_camera.h"
#include "tests/scene3d/lod_fixture.h"

#include <algorithm>
#include <functional>

namespace {

using engine::Vec3;
using Names = std::vector<std::string>;

// Three distinct colours handed to every window created here and, as kText, to a chart bar.
constexpr int kText = 0x101010, kBackground = 0x202020, kFrame = 0x303030;

class LODWindowsTest : public LODFixture {
protected:
    void SetUp() override {
        LODFixture::SetUp();
        // The same configuration key serves as the font's cache name and as the key of its file;
        // every window helper uses this font.
        font_ = app_->LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR"));
    }
    // Calling this again replaces the object's agents window; the tests expect the old one to be
    // recorded once in forgottenWindows.
    AgentsWindow* Agents(LODMesh* object) {
        return object->CreateAgentsWindow(font_, kText, kBackground, kFrame);
    }
    BatchInfoWindow* Batch(LODMesh* object) {
        return object->CreateBatchWindow(font_, kText, kBackground, kFrame);
    }
    // A chart is keyed by its name on the object; the same name again replaces the earlier chart.
    HorizontalChartWindow* Chart(LODMesh* object, const std::string& name) {
        return object->AddChart(name, font_, kText, kBackground, kFrame);
    }
    static void Add(LODMesh* object, const std::string& name, int type = 1) {
        // The agent is handed to AddAgent as a fresh HostedAgent with a null last argument; the
        // fixture keeps no pointer to it.
        object->AddAgent(new HostedAgent(name, type, nullptr));
    }
    // The windows that the application's list refers to, in order.
    std::vector<const OverlayWindow*> Listed(WindowListKind kind) {
        std::vector<const OverlayWindow*> windows;
        WindowRefList& list = app_->WindowList(kind);
        // The list is intrusive: the walk starts at Head and asks the list for each successor
        // until it gets null.
        for (WindowRef* ref = list.Head(); ref; ref = WindowRefList::NextOf(ref))
            windows.push_back(ref->GetWindow());
        return windows;
    }
    long Deleted(const OverlayWindow* window) const {
        // Counts how often a window pointer was recorded as deleted; 0 means never deleted, and 2
        // would mean deleted twice.
        return std::count(app_->forgottenWindows.begin(), app_->forgottenWindows.end(), window);
    }
    // The names the window's rows show.
    static Names Rows(const AgentsWindow* window) {
        Names names;
        // The row count is read on each pass, so it reflects the window at the moment of the call.
        for (int row = 0; row < window->GetAgentCount(); ++row)
            names.push_back(window->GetAgentLine(row)->GetText());
        return names;
    }
    // The rows that are selected.
    static std::vector<int> Selected(const AgentsWindow* window) {
        std::vector<int> rows;
        for (int row = 0; row < window->GetAgentCount(); ++row)
            if (window->IsAgentSelected(row))
                rows.push_back(row);
        return rows;
    }

    // Set by SetUp before any test body runs.
    FontEntry* font_ = nullptr;
};

using Windows = std::vector<const OverlayWindow*>;

TEST_F(LODWindowsTest, AnAgentsWindowIsListedByTheKindOfItsObjectAndReplacedWhole) {
    LODMesh* car = MakeCar("car", 1);
    LODMesh* town = MakeTown("town", 2);
    LODMesh* house = MakeBoxes("house", 3);
    // Each object gets <name>-a of type 1 and <name>-b of type 2, so each window should show those
    // two rows in that order.
    for (LODMesh* object : {car, town, house}) {
        Add(object, object->GetName() + "-a");
        Add(object, object->GetName() + "-b", 2);
    }
    // The second window for car replaces the first, and only the second stays in the vehicle list.
    const AgentsWindow* first = Agents(car);
    const AgentsWindow* second = Agents(car);
    EXPECT_EQ(Deleted(first), 1);
    EXPECT_EQ(car->GetAgentsWindow(), second);
    EXPECT_EQ(second->GetName(), "car");
    EXPECT_EQ(second->GetOwner(), car);
    EXPECT_EQ(Rows(second), (Names{"car-a", "car-b"}));
    AgentsWindow* townWindow = Agents(town);
    EXPECT_EQ(Rows(townWindow), (Names{"town-a", "town-b"}));
    // Scenery keeps its window, but no list shows it.
    AgentsWindow* houseWindow = Agents(house);
    EXPECT_EQ(house->GetAgentsWindow(), houseWindow);
    // Each list holds only the windows of its own kind: the car's in VehicleAgents, the town's in
    // TownAgents, and the house's in neither.
    EXPECT_EQ(Listed(WindowListKind::VehicleAgents), Windows{second});
    EXPECT_EQ(Listed(WindowListKind::TownAgents), Windows{townWindow});

    // Batch windows follow the same replacement rule, each in the Batches list.
    const BatchInfoWindow* batch = Batch(car);
    const BatchInfoWindow* again = Batch(car);
    EXPECT_EQ(Deleted(batch), 1);
    EXPECT_EQ(Listed(WindowListKind::Batches), Windows{again});
    EXPECT_EQ(again->GetOwner(), car);
}

TEST_F(LODWindowsTest, AWindowGoesOnceWhicheverSideEndsIt) {
    using End = std::function<void(LODMesh*)>;
    // Each case ends all three window kinds in one way, either by the window's own Close or by the
    // owner's destroy or remove call, and then runs identical checks.
    const struct {
        const char* how;
        End agents;
        End batch;
        End chart;
    } cases[] = {
        {"by its own Close", [](LODMesh* o) { o->GetAgentsWindow()->Close(); },
         [](LODMesh* o) { o->GetBatchWindow()->Close(); },
         [](LODMesh* o) { o->FindChart("load")->Close(); }},
        {"by its owner", [](LODMesh* o) { o->DestroyAgentsWindow(); },
         [](LODMesh* o) { o->DestroyBatchWindow(); }, [](LODMesh* o) { o->RemoveChart("load"); }},
    };
    LODMesh* car = MakeCar("car", 1);
    // Another object of the same name keeps its own windows and references.
    LODMesh* namesake = MakeCar("car", 2);
    const AgentsWindow* kept = Agents(namesake);
    const BatchInfoWindow* keptBatch = Batch(namesake);
    const ChartWindow* keptChart = Chart(namesake, "load");
    for (const auto& c : cases) {
        // A window may take the place of one deleted before.
        app_->forgottenWindows.clear();
        const AgentsWindow* agents = Agents(car);
        const BatchInfoWindow* batch = Batch(car);
        // Hovered points at the window so the case also checks that ending it resets the
        // application's hover pointer to null.
        app_->hovered = agents;
        c.agents(car);
        EXPECT_EQ(car->GetAgentsWindow(), nullptr) << c.how;
        EXPECT_EQ(Deleted(agents), 1) << c.how;
        EXPECT_EQ(app_->hovered, nullptr) << c.how;
        EXPECT_EQ(Listed(WindowListKind::VehicleAgents), Windows{kept}) << c.how;
        c.batch(car);
        EXPECT_EQ(car->GetBatchWindow(), nullptr) << c.how;
        EXPECT_EQ(Deleted(batch), 1) << c.how;
        EXPECT_EQ(Listed(WindowListKind::Batches), Windows{keptBatch}) << c.how;
        // Two charts are made so that ending "load" can be seen to leave "fuel": the count goes
        // from 2 to 1, and Charts lists keptChart, then fuel.
        const ChartWindow* chart = Chart(car, "load");
        Chart(car, "fuel");
        app_->hovered = chart;
        c.chart(car);
        EXPECT_EQ(car->FindChart("load"), nullptr) << c.how;
        EXPECT_EQ(Deleted(chart), 1) << c.how;
        EXPECT_EQ(app_->hovered, nullptr) << c.how;
        EXPECT_EQ(car->GetChartCount(), 1) << c.how;
        EXPECT_EQ(Listed(WindowListKind::Charts), (Windows{keptChart, car->FindChart("fuel")}))
            << c.how;
        // Nothing is left to end.
        car->DestroyAgentsWindow();
        car->DestroyBatchWindow();
        car->RemoveChart("load");
        car->RemoveChart("fuel");
    }
}

TEST_F(LODWindowsTest, AChartOfANameTheObjectHasTakesItsPlace) {
    LODMesh* car = MakeCar("car", 1);
    LODMesh* town = MakeTown("town", 2);
    // The first chart gets a bar so the replacement's zero rows show that contents are not carried
    // over.
    HorizontalChartWindow* first = Chart(car, "load");
    first->AddBar("crates", kText, 100);
    const ChartWindow* other = Chart(car, "fuel");
    const ChartWindow* towns = Chart(town, "load");
    HorizontalChartWindow* second = Chart(car, "load");
    EXPECT_EQ(Deleted(first), 1);
    EXPECT_EQ(car->FindChart("load"), second);
    EXPECT_EQ(second->GetRowCount(), 0);
    EXPECT_EQ(second->GetOwner(), car);
    // Lookup is case-sensitive: "Load" does not find "load".
    EXPECT_EQ(car->FindChart("Load"), nullptr);
    EXPECT_EQ(car->GetChartCount(), 2);
    // The replacement goes to the end of the list, after the charts made since: other, towns,
    // second.
    EXPECT_EQ(Listed(WindowListKind::Charts), (Windows{other, towns, second}));
    // Charts are left to the overlay when the object hides.
    car->Hide();
    EXPECT_TRUE(second->IsVisible());
    // A chart made for a hidden object starts hidden.
    EXPECT_FALSE(Chart(car, "new")->IsVisible());
    // Removing a name the object lacks changes nothing, and the count stays 3 (fuel, load, new).
    car->RemoveChart("none");
    EXPECT_EQ(car->GetChartCount(), 3);
}

TEST_F(LODWindowsTest, TheRowsFollowTheAgentsAndTheSelectionStaysWithItsName) {
    LODMesh* car = MakeCar("car", 1);
    for (const char* name : {"a", "b", "c", "d"})
        Add(car, name);
    AgentsWindow* window = Agents(car);
    // The rows are a, b, c, d, so c is row 2 until the agents change.
    window->SelectAgentByName("c", true);

    // With a gone, c moves to row 1 and the selection moves with it.
    car->RemoveAgent("a");
    EXPECT_EQ(Rows(window), (Names{"b", "c", "d"}));
    EXPECT_EQ(Selected(window), std::vector<int>{1});
    Add(car, "e", 2);
    EXPECT_EQ(Rows(window), (Names{"b", "c", "d", "e"}));
    // Adding an existing name moves b to the end, which leaves c at row 0, still selected.
    Add(car, "b", 3);
    EXPECT_EQ(Rows(window), (Names{"c", "d", "e", "b"}));
    EXPECT_EQ(Selected(window), std::vector<int>{0});
    // Removing the selected agent leaves no selection.
    car->RemoveAgent("c");
    EXPECT_EQ(Rows(window), (Names{"d", "e", "b"}));
    EXPECT_TRUE(Selected(window).empty());

    // Names of more than 25 characters show shortened: the selection passes to the first row
    // that shows the same text.
    const std::string longName = "a-very-long-agent-name-that-is-cut";
    Add(car, longName + "-1");
    Add(car, longName + "-2");
    // The rows are now d, e, b, long-1, long-2; row 3 is long-1. After long-1 goes, long-2 shows
    // the same shortened text at row 3 and takes the selection.
    window->SelectAgent(3, true);
    car->RemoveAgent(longName + "-1");
    EXPECT_EQ(Selected(window), std::vector<int>{3});
    EXPECT_EQ(window->GetAgentCount(), 4);
}

TEST_F(LODWindowsTest, AnAgentThatMovesLeavesItsOldHostsWindowWithoutItsRow) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeTown("b", 2);
    for (const char* name : {"p", "x", "q"})
        Add(a, name);
    AgentsWindow* window = Agents(a);
    AgentsWindow* other = Agents(b);
    window->SelectAgentByName("q", true);
    // Adding x to b takes it out of a. a's rows close up, and the selected q goes from row 2 to
    // row 1.
    Add(b, "x");
    EXPECT_EQ(Rows(window), (Names{"p", "q"}));
    EXPECT_EQ(Selected(window), std::vector<int>{1});
    EXPECT_EQ(Rows(other), Names{"x"});
}

TEST_F(LODWindowsTest, RunningActionsAreCountedOnTheirRow) {
    LODMesh* car = MakeCar("car", 1);
    Add(car, "a");
    Add(car, "b");
    AgentsWindow* window = Agents(car);
    // The markers are not kept by the test: they are counted through b's row and emptied by the
    // application's marker list below.
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("b"));
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("b"));
    EXPECT_EQ(window->GetActionCount(0), 0);
    EXPECT_EQ(window->GetActionCount(1), 2);
    car->RemoveAgent("a");
    // After a is removed, b's row is row 0.
    EXPECT_EQ(window->GetActionCount(0), 2) << "b's row, made anew, counts b's live icons";
    app_->GetActionMarkers().Clear();
    EXPECT_EQ(window->GetActionCount(0), 0);
}

TEST_F(LODWindowsTest, TheWindowsAreHiddenAndShownWithTheObject) {
    LODMesh* car = MakeCar("car", 1);
    AgentsWindow* agents = Agents(car);
    BatchInfoWindow* batch = Batch(car);
    // Hiding the object hides both of its windows.
    car->Hide();
    EXPECT_FALSE(agents->IsVisible());
    EXPECT_FALSE(batch->IsVisible());
    // A window made for a hidden object starts hidden.
    EXPECT_FALSE(Agents(car)->IsVisible());
    car->Show();
    EXPECT_TRUE(car->GetAgentsWindow()->IsVisible());
    EXPECT_TRUE(batch->IsVisible());
    // Showing a visible object changes nothing, windows included.
    batch->Hide();
    car->Show();
    EXPECT_FALSE(batch->IsVisible());
}

TEST_F(LODWindowsTest, TheAnchorsStandOnTheScreenWhereTheCameraSeesThem) {
    LODMesh* car = MakeCar("car", 1);
    car->GetCurrentModel()->PlaceOnTerrain(200, 400, 1.0, false);
    // The window anchor's offset is added in world axes, while the batch anchor's offset turns
    // with the model's transform; for that reason only x and z are compared, within 1e-4.
    car->SetWindowAnchor(Vec3(0, 3, 0));
    car->SetBatchAnchor(Vec3(1, 2, 0));
    const Vec3 at = car->GetCurrentModel()->GetPosition();
    const engine::Transform placement = car->GetCurrentModel()->GetTransform();
    EXPECT_EQ(car->GetAnchorPosition(), at + Vec3(0, 3, 0));
    const Vec3 batch = car->GetBatchAnchorPosition();
    EXPECT_NEAR(batch.x, (at + placement.ThisToOtherDirection(Vec3(1, 2, 0))).x, 1e-4);
    EXPECT_NEAR(batch.z, (at + placement.ThisToOtherDirection(Vec3(1, 2, 0))).z, 1e-4);
    EXPECT_NE(batch.x, at.x + 1) << "the offset turns with the model";

    FollowCamera& camera = *app_->GetFollowCamera();
    // The camera stands 5 up and 20 back in z and looks at the car, so both anchors are in front
    // of it and project.
    camera.SetCameraPosition(at + Vec3(0, 5, -20));
    camera.LookAt(at, Vec3(0, 1, 0));
    float expected[2];
    ASSERT_TRUE(app_->ProjectToScreen(car->GetAnchorPosition(), expected));
    // The screen anchors must match app_->ProjectToScreen exactly, not just closely.
    EXPECT_EQ(car->WindowAnchorOnScreen(), glm::vec2(expected[0], expected[1]));
    ASSERT_TRUE(app_->ProjectToScreen(car->GetBatchAnchorPosition(), expected));
    EXPECT_EQ(car->BatchAnchorOnScreen(), glm::vec2(expected[0], expected[1]));
    // An action icon rises from the window anchor.
    EXPECT_EQ(car->MarkerOrigin(), car->GetAnchorPosition());
    // A marker point at height h is the projection of the origin raised by h: here 1.5.
    ASSERT_TRUE(app_->ProjectToScreen(car->GetAnchorPosition() + Vec3(0, 1.5f, 0), expected));
    EXPECT_EQ(car->MarkerScreenPoint(car->MarkerOrigin(), 1.5f),
              glm::vec2(expected[0], expected[1]));

    // From at+(0,5,-20), looking at at+(0,5,-40) faces further down −z, away from the car at z
    // offset 0, so every anchor is behind the camera.
    camera.LookAt(at + Vec3(0, 5, -40), Vec3(0, 1, 0));
    EXPECT_EQ(car->WindowAnchorOnScreen(), std::nullopt) << "behind the camera";
    EXPECT_EQ(car->BatchAnchorOnScreen(), std::nullopt) << "behind the camera";
    EXPECT_EQ(car->MarkerScreenPoint(car->MarkerOrigin(), 0.0f), std::nullopt);
}

} // namespace
