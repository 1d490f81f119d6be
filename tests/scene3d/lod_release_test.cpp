/*
 * Checks that releasing an object, alone or through ReleaseObjects, leaves nothing the application
 * keeps pointing at it or its model nodes: no list entry, agent record, action icon, camera target
 * or town slot. Records and windows belonging to other objects must survive. TraceOf records the
 * object's address and every node of its models before the release, and ExpectForgotten only
 * compares those addresses against what the application still holds. The cases cover vehicles
 * inside a released town, the followed object, windows and agents, duplicate names, agents that
 * changed host, the release notice, and releasing everything while the table lock is held.
 */
#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "scene3d/slotted_model.h"
#include "scene3d/vehicle_model.h"
#include "shell/follow_camera.h"
#include "tests/scene3d/lod_fixture.h"

#include <algorithm>
#include <set>

namespace {

using engine::Vec3;

// What a released object leaves to be checked: its address and every node of its models, taken
// before the release; after it they are only compared, never followed.
struct Trace {
    const void* object;
    std::set<const void*> nodes;
};

// Recursively adds the node and all its descendants.
void Collect(ModelNode* node, std::set<const void*>& nodes) {
    nodes.insert(node);
    for (ModelNode* part : Children(node))
        Collect(part, nodes);
}

class LODReleaseTest : public LODFixture {
protected:
    Trace TraceOf(LODMesh* object) {
        // Reads `models` by name, so only objects made through the fixture can be traced, and null
        // padding levels are skipped.
        Trace trace{object, {}};
        for (ModelNode* model : models.at(object->GetName()))
            if (model != nullptr)
                Collect(model, trace.nodes);
        return trace;
    }
    // Nothing that the application keeps refers to the object: its object list, the agent
    // records, the action icons, the following camera, the model list, and the slots of the
    // towns given.
    void ExpectForgotten(const Trace& trace, const std::vector<LODMesh*>& towns = {}) {
        for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
            EXPECT_NE(o, trace.object) << "in the object list";
        for (HostedAgent* a = app_->GetHostedAgents().Head(); a; a = HostedAgentList::NextOf(a))
            EXPECT_NE(a->GetHost(), trace.object) << "the host of " << a->GetName();
        for (ActionMarker* m = app_->GetActionMarkers().Head(); m; m = ActionMarkerList::NextOf(m))
            EXPECT_NE(m->GetHost(), trace.object) << "an action icon's host";
        EXPECT_NE(app_->GetFollowCamera()->GetTarget(), trace.object) << "followed";
        for (ModelNodeRef* r = app_->GetModelNodes().Head(); r; r = ModelNodeRefList::NextOf(r))
            EXPECT_EQ(trace.nodes.count(r->GetNode()), 0u) << r->GetName() << " in the model list";
        for (LODMesh* town : towns) {
            // Towns are read through their current model, so they must still exist when this runs.
            auto* base = static_cast<SlottedModel*>(town->GetCurrentModel());
            for (int slot = 0; slot < base->GetSlotCount(); ++slot)
                EXPECT_NE(base->GetSlot(slot), trace.object) << "slot " << slot;
        }
    }
    static VehicleModel* Shown(LODMesh* vehicle) {
        return static_cast<VehicleModel*>(vehicle->GetCurrentModel());
    }
    static SlottedModel* Base(LODMesh* town) {
        return static_cast<SlottedModel*>(town->GetCurrentModel());
    }
    // Each level of the vehicle: the town its model names.
    std::vector<const SlottedModel*> TownsOf(LODMesh* vehicle) {
        std::vector<const SlottedModel*> towns;
        for (ModelNode* model : models.at(vehicle->GetName()))
            towns.push_back(static_cast<VehicleModel*>(model)->GetTown());
        return towns;
    }
};

using Towns = std::vector<const SlottedModel*>;

TEST_F(LODReleaseTest, ATownReleasedWithVehiclesInsideLeavesNoneOfThemNamingIt) {
    LODMesh* town = MakeTown("town", 1);
    Base(town)->PlaceOnTerrain(300, 400, 0.5, true);
    LODMesh* a = MakeCar("a", 2);
    LODMesh* b = MakeCar("b", 3);
    Shown(a)->EnterTown(Base(town));
    Shown(b)->EnterTown(Base(town));
    // A's first level, which entered the town, is hidden now and still names it.
    const Vec3 inTown = Base(town)->GetPosition();
    // 15 is past the default threshold of 10, giving level 1, so level 0 is now hidden but still
    // inside the town.
    a->UpdateLOD(inTown + Vec3(0, 0, 15));
    ASSERT_EQ(a->GetLevel(), 1);
    ASSERT_EQ(TownsOf(a)[0], Base(town));

    const Trace trace = TraceOf(town);
    town->Release();
    ExpectForgotten(trace);
    // All four levels of both cars drop the town, hidden ones included.
    EXPECT_EQ(TownsOf(a), Towns(4, nullptr));
    EXPECT_EQ(TownsOf(b), Towns(4, nullptr));

    // Back at the level that stood in the town, then placed: nothing reaches the freed town.
    a->UpdateLOD(inTown);
    ASSERT_EQ(a->GetLevel(), 0);
    // Leaving and placing after the release must not touch the freed town.
    Shown(a)->LeaveTown();
    Shown(a)->PlaceOnTerrain(100, 100, 0, true);
    Shown(b)->LeaveTown();
    Shown(b)->PlaceOnTerrain(120, 100, 0, true);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LODReleaseTest, AVehicleReleasedInsideATownFreesItsSlotForTheNext) {
    LODMesh* town = MakeTown("town", 1);
    LODMesh* a = MakeCar("a", 2);
    LODMesh* b = MakeCar("b", 3);
    Shown(a)->EnterTown(Base(town));
    Shown(b)->EnterTown(Base(town));
    // A enters again from another level: the town holds its key once.
    a->UpdateLOD(Vec3(0, 0, 25));
    // The car is at level 2 now, so the next EnterTown comes from a different model of the same
    // car.
    ASSERT_EQ(a->GetLevel(), 2);
    Shown(a)->EnterTown(Base(town));

    const Trace trace = TraceOf(a);
    a->Release();
    ExpectForgotten(trace, {town});
    // b keeps slot 1, and a's slot 0 is now free.
    EXPECT_EQ(Base(town)->GetSlot(1), b);

    // c takes the free slot 0 and slot 2 stays empty, which shows that a held only one slot.
    LODMesh* c = MakeCar("c", 4);
    Shown(c)->EnterTown(Base(town));
    EXPECT_EQ(Base(town)->GetSlot(0), c);
    EXPECT_EQ(Base(town)->GetSlot(1), b);
    EXPECT_EQ(Base(town)->GetSlot(2), nullptr);
}

TEST_F(LODReleaseTest, ReleasingTheFollowedObjectDetachesTheCamera) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeCar("b", 2);
    a->SetViewpoint(0, std::make_unique<CameraViewpoint>(Vec3(0, 4, -10), Vec3(0, 1, 5)));
    FollowCamera& camera = *app_->GetFollowCamera();
    camera.SetTarget(a, a->FirstViewpoint());
    // The update succeeds while the camera has a target with a viewpoint.
    ASSERT_TRUE(camera.Update(true, true, false));

    b->Release();
    EXPECT_EQ(camera.GetTarget(), a) << "another object's release leaves the camera alone";
    const Trace trace = TraceOf(a);
    a->Release();
    ExpectForgotten(trace);
    EXPECT_EQ(camera.GetTarget(), nullptr);
    // With the target gone, the update has no viewpoint to follow and fails.
    EXPECT_FALSE(camera.Update(true, true, false)) << "no viewpoint of the released object";
}

TEST_F(LODReleaseTest, AnObjectTakesItsWindowsAgentsAndIconsAndFreesTheRecordsThatNameIt) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeTown("b", 2);
    for (const char* name : {"p", "q"})
        a->AddAgent(new HostedAgent(name, 1, nullptr));
    b->AddAgent(new HostedAgent("r", 1, nullptr));
    const FontEntry* font =
        app_->LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR"));
    AgentsWindow* agents = a->CreateAgentsWindow(font, 1, 2, 3);
    agents->SelectAgentByName("q", true);
    const BatchInfoWindow* batch = a->CreateBatchWindow(font, 1, 2, 3);
    const ChartWindow* load = a->AddChart("load", font, 1, 2, 3);
    const ChartWindow* fuel = a->AddChart("fuel", font, 1, 2, 3);
    const ChartWindow* townChart = b->AddChart("load", font, 1, 2, 3);
    const AgentsWindow* kept = b->CreateAgentsWindow(font, 1, 2, 3);
    // The application's hover and selection references point at a's windows and at a itself, so
    // the release must clear them.
    app_->hovered = agents;
    app_->hoveredChart = fuel;
    app_->selection = a;
    // A record that the table made as the announcement of "t" arrived for A, not yet applied.
    app_->AddHostedAgent(new HostedAgent("t", 1, a));
    // Three icons on a, one of them with no agent, and one on b; only b's icon should survive.
    new ActionMarker(nullptr, nullptr, a, a->FindAgent("p"));
    new ActionMarker(nullptr, nullptr, a, a->FindAgent("q"));
    new ActionMarker(nullptr, nullptr, a, nullptr);
    new ActionMarker(nullptr, nullptr, b, b->FindAgent("r"));
    // The icons are ticked for ten frames before the release.
    for (int frame = 0; frame < 10; ++frame)
        app_->GetActionMarkers().TickAll();

    const Trace trace = TraceOf(a);
    // The trace is taken before releasing a; afterwards a is only compared by address.
    a->Release();
    ExpectForgotten(trace);
    for (const OverlayWindow* window :
         {static_cast<const OverlayWindow*>(agents), static_cast<const OverlayWindow*>(batch),
          static_cast<const OverlayWindow*>(load), static_cast<const OverlayWindow*>(fuel)})
        EXPECT_EQ(std::count(app_->forgottenWindows.begin(), app_->forgottenWindows.end(), window),
                  1);
    EXPECT_EQ(app_->hovered, nullptr);
    EXPECT_EQ(app_->hoveredChart, nullptr);
    EXPECT_EQ(app_->selection, nullptr);
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Count(), 0);
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
    ASSERT_EQ(app_->GetChartWindows().Count(), 1);
    // Only b's chart remains, by window identity.
    EXPECT_EQ(app_->GetChartWindows().Head()->GetWindow(), townChart);
    ASSERT_EQ(app_->GetTownAgentsWindows().Count(), 1);
    EXPECT_EQ(app_->GetTownAgentsWindows().Head()->GetWindow(), kept);
    EXPECT_EQ(app_->GetHostedAgents().Find("p"), nullptr);
    EXPECT_EQ(app_->GetHostedAgents().Find("q"), nullptr);
    ASSERT_NE(app_->GetHostedAgents().Find("t"), nullptr) << "the table's record stays, homeless";
    EXPECT_EQ(app_->GetHostedAgents().Find("t")->GetHost(), nullptr);
    // b's agent record is the same one the application still finds by name.
    EXPECT_EQ(b->FindAgent("r"), app_->GetHostedAgents().Find("r"));
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetHost(), b);
}

TEST_F(LODReleaseTest, AnObjectNamedLikeAnotherTakesItselfOutOfTheList) {
    // A car that the simulation named like a town house of the scenery, released after it and
    // before it.
    LODMesh* house = MakeBoxes("house", 3);
    // Traced before the car of the same name replaces models["house"], because TraceOf reads the
    // models by name.
    const Trace houseTrace = TraceOf(house);
    ModelNode* houseModel = house->GetCurrentModel();
    LODMesh* named = MakeCar("house", 6);
    const Trace trace = TraceOf(named);
    named->Release();
    ExpectForgotten(trace);
    // Only the car goes, so removal works by object and not by name.
    ASSERT_EQ(ObjectNames(), std::vector<std::string>{"house"});
    EXPECT_EQ(app_->GetObjects().Head(), house);
    EXPECT_EQ(house->GetCurrentModel(), houseModel);
    // A model-list lookup of "house_LOD1" still finds the boxes' own node.
    EXPECT_EQ(app_->FindMesh("house_LOD1", false), houseModel);

    // models["house"] now holds this new car's levels.
    LODMesh* again = MakeCar("house", 7);
    house->Release();
    ExpectForgotten(houseTrace);
    ASSERT_EQ(ObjectNames(), std::vector<std::string>{"house"});
    EXPECT_EQ(app_->GetObjects().Head(), again);
    // Once the boxes are released, "house_LOD1" resolves to the new car's node.
    EXPECT_EQ(app_->FindMesh("house_LOD1", false), again->GetCurrentModel());
}

TEST_F(LODReleaseTest, AnAgentThatMovedStaysWithItsNewHostWhenTheOldOneGoes) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeCar("b", 2);
    a->AddAgent(new HostedAgent("x", 1, nullptr));
    a->AddAgent(new HostedAgent("y", 1, nullptr));
    auto* moved = new HostedAgent("x", 3, nullptr);
    b->AddAgent(moved);
    new ActionMarker(nullptr, nullptr, b, moved);

    const Trace trace = TraceOf(a);
    a->Release();
    ExpectForgotten(trace);
    // Releasing a drops y, but x stays because that record now belongs to b.
    EXPECT_EQ(app_->GetHostedAgents().Find("x"), moved);
    EXPECT_EQ(app_->GetHostedAgents().Find("y"), nullptr);
    EXPECT_EQ(b->FindAgent("x"), moved);
    EXPECT_EQ(moved->GetHost(), b);
    EXPECT_EQ(moved->GetIndex(), 0);
    // b's icon for the moved agent remains.
    EXPECT_EQ(app_->GetActionMarkers().Count(), 1);
}

TEST_F(LODReleaseTest, TheApplicationHearsOfEachObjectBeforeItGoes) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeCar("b", 2);
    app_->selection = a;
    b->Release();
    EXPECT_EQ(app_->selection, a);
    a->Release();
    EXPECT_EQ(app_->selection, nullptr);
    // `released` lists the names in release order, so each notice came before its object went.
    EXPECT_EQ(app_->released, (std::vector<std::string>{"b", "a"}));
}

TEST_F(LODReleaseTest, TheApplicationReleasesEveryObjectInListOrder) {
    LODMesh* town = MakeTown("town", 1);
    LODMesh* car = MakeCar("car", 2);
    MakeBoxes("house", 3);
    Shown(car)->EnterTown(Base(town));
    car->AddAgent(new HostedAgent("x", 1, nullptr));
    town->AddAgent(new HostedAgent("y", 1, nullptr));
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("x"));
    app_->ReleaseObjects();
    // Release follows the list order, which is creation order here: the town goes before the car
    // inside it.
    EXPECT_EQ(app_->released, (std::vector<std::string>{"town", "car", "house"}));
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    EXPECT_EQ(app_->GetModelNodes().Count(), 0);
    EXPECT_EQ(app_->GetHostedAgents().Count(), 0);
    EXPECT_EQ(app_->GetActionMarkers().Count(), 0);
    // The table lock must not be left held after the release.
    EXPECT_FALSE(app_->GetObjectTable().GetMutex().IsHeldByThisThread());
}

TEST_F(LODReleaseTest, ReleasingEveryObjectUsesTheTableLockThisThreadHolds) {
    MakeCar("car", 2);
    // As when a fatal line inside message processing ends the program.
    TableMutex& mutex = app_->GetObjectTable().GetMutex();
    // The test thread takes the lock itself, and ReleaseObjects must use it without waiting for
    // it.
    mutex.lock();
    app_->ReleaseObjects();
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    // ReleaseObjects leaves the lock held, and the thread that took it releases it afterwards.
    EXPECT_TRUE(mutex.IsHeldByThisThread());
    mutex.unlock();
}

} // namespace
