/*
 * Checks how an LOD mesh keeps hosted agents: their rows, their records in the application's agent
 * list, the action markers tied to them and the dot flag. It also checks how the mesh hands out
 * camera viewpoints from numbered slots. Objects come from the fixture's MakeCar and MakeTown, and
 * counts are read from app_. Agents and markers are made with new and never kept by the test, so
 * they are seen only through the mesh and the application's lists.
 */
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "tests/scene3d/lod_fixture.h"

#include <memory>

namespace {

using engine::Vec3;

class LODAgentsTest : public LODFixture {
protected:
    static HostedAgent* Agent(const std::string& name, int type = 1) {
        // No host is given here; the tests expect AddAgent to set the host and the row index that
        // Rows checks.
        return new HostedAgent(name, type, nullptr);
    }
    // The object's rows as names; each row's agent must name the object as host and the row as
    // its index.
    static std::vector<std::string> Rows(const WindowedObject* object) {
        std::vector<std::string> names;
        for (int row = 0; row < object->GetAgentCount(); ++row) {
            const HostedAgent* agent = object->GetAgent(row);
            EXPECT_EQ(agent->GetHost(), object) << agent->GetName();
            EXPECT_EQ(agent->GetIndex(), row) << agent->GetName();
            names.push_back(agent->GetName());
        }
        return names;
    }
    // The records of the application's agent list with that name.
    std::vector<HostedAgent*> Records(const std::string& name) const {
        std::vector<HostedAgent*> records;
        // Collects every record of that name, so a record that was replaced and still listed would
        // show as a second entry.
        for (HostedAgent* a = app_->GetHostedAgents().Head(); a; a = HostedAgentList::NextOf(a))
            if (a->GetName() == name)
                records.push_back(a);
        return records;
    }
    int Markers() const { return app_->GetActionMarkers().Count(); }
};

using Names = std::vector<std::string>;

TEST_F(LODAgentsTest, AgentsTakeTheLastRowAndTheApplicationListOwnsThem) {
    LODMesh* car = MakeCar("car", 1);
    HostedAgent* a = Agent("a");
    HostedAgent* b = Agent("b", 2);
    HostedAgent* c = Agent("c");
    for (HostedAgent* agent : {a, b, c})
        car->AddAgent(agent);
    EXPECT_EQ(Rows(car), (Names{"a", "b", "c"}));
    EXPECT_EQ(Records("b"), std::vector<HostedAgent*>{b});
    EXPECT_EQ(car->FindAgent("b"), b);
    // Names match case-sensitively, so "B" finds nothing beside "b".
    EXPECT_EQ(car->FindAgent("B"), nullptr);
    EXPECT_EQ(car->FindAgent("d"), nullptr);
    // With three rows, 3 is one past the last row and -1 is before the first; both give null
    // rather than a row.
    EXPECT_EQ(car->GetAgent(3), nullptr);
    EXPECT_EQ(car->GetAgent(-1), nullptr);
}

TEST_F(LODAgentsTest, AnAgentAnnouncedAgainTakesTheLastRowInPlaceOfItsOldRecord) {
    LODMesh* car = MakeCar("car", 1);
    for (const char* name : {"a", "b", "c"})
        car->AddAgent(Agent(name));
    // The marker is not kept; Markers counts it through the application's list, and the count of 0
    // later shows it went with the old record.
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("b"));
    ASSERT_EQ(Markers(), 1);
    HostedAgent* again = Agent("b", 5);
    car->AddAgent(again);
    EXPECT_EQ(Rows(car), (Names{"a", "c", "b"}));
    EXPECT_EQ(Records("b"), std::vector<HostedAgent*>{again});
    EXPECT_EQ(again->GetType(), 5);
    EXPECT_EQ(Markers(), 0) << "the old record's icons went with it";
}

TEST_F(LODAgentsTest, ARecordThatTheTableMadeGivesWayToTheAnnouncedOne) {
    LODMesh* car = MakeCar("car", 1);
    // As the table makes them when an announcement arrives: hosted by the parent or by none,
    // and in no object's rows.
    app_->AddHostedAgent(new HostedAgent("x", 1, car));
    app_->AddHostedAgent(new HostedAgent("y", 1, nullptr));
    HostedAgent* x = Agent("x");
    HostedAgent* y = Agent("y");
    car->AddAgent(x);
    car->AddAgent(y);
    EXPECT_EQ(Rows(car), (Names{"x", "y"}));
    EXPECT_EQ(Records("x"), std::vector<HostedAgent*>{x});
    EXPECT_EQ(Records("y"), std::vector<HostedAgent*>{y});
}

TEST_F(LODAgentsTest, RemovingAnAgentRenumbersTheRowsAndTouchesNoOtherObjectsAgent) {
    struct Case {
        const char* remove;
        Names rows;
        int records;
    };
    // "car" hosts a, b, c and d, "other" hosts e.
    const Case cases[] = {
        {"b", {"a", "c", "d"}, 4},
        {"zz", {"a", "c", "d"}, 4},
        {"e", {"a", "c", "d"}, 4},
        {"a", {"c", "d"}, 3},
        {"d", {"c"}, 2},
        {"c", {}, 1},
        {"c", {}, 1},
    };
    LODMesh* car = MakeCar("car", 1);
    LODMesh* other = MakeCar("other", 2);
    for (const char* name : {"a", "b", "c", "d"})
        car->AddAgent(Agent(name));
    other->AddAgent(Agent("e"));
    for (const Case& c : cases) {
        car->RemoveAgent(c.remove);
        EXPECT_EQ(Rows(car), c.rows) << "after removing " << c.remove;
        EXPECT_EQ(app_->GetHostedAgents().Count(), c.records) << "after removing " << c.remove;
        EXPECT_EQ(Rows(other), Names{"e"}) << "after removing " << c.remove;
    }
}

TEST_F(LODAgentsTest, RemovingAnAgentTakesItsIconsAndLeavesTheOthers) {
    LODMesh* car = MakeCar("car", 1);
    car->AddAgent(Agent("a"));
    car->AddAgent(Agent("b"));
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("a"));
    new ActionMarker(nullptr, nullptr, car, car->FindAgent("b"));
    // A marker with no agent must survive the removal, which with b's marker leaves 2.
    new ActionMarker(nullptr, nullptr, car, nullptr);
    car->RemoveAgent("a");
    ASSERT_EQ(Markers(), 2);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), car->FindAgent("b"));
}

TEST_F(LODAgentsTest, TheDotShowsWhileAnAgentOfATypeOtherThan2IsHosted) {
    struct Step {
        bool add;
        const char* name;
        int type;
        bool dot;
    };
    const Step steps[] = {
        {true, "p", 2, false},  {true, "q", 2, false},  {true, "r", 0, true},
        {true, "s", 7, true},   {false, "r", 0, true},  {false, "s", 0, false},
        {true, "q", 1, true},   {true, "q", 2, false},  {false, "p", 0, false},
        {true, "t", 255, true}, {false, "t", 0, false}, {false, "q", 0, false},
    };
    LODMesh* car = MakeCar("car", 1);
    EXPECT_FALSE(car->GetDot1Flag());
    for (const Step& step : steps) {
        if (step.add)
            car->AddAgent(Agent(step.name, step.type));
        else
            car->RemoveAgent(step.name);
        EXPECT_EQ(car->GetDot1Flag(), step.dot)
            << (step.add ? "adding " : "removing ") << step.name << " " << step.type;
    }
}

TEST_F(LODAgentsTest, AnAgentThatMovesLeavesTheRowsOfItsOldHost) {
    LODMesh* a = MakeCar("a", 1);
    LODMesh* b = MakeTown("b", 2);
    a->AddAgent(Agent("p", 2));
    a->AddAgent(Agent("x", 1));
    a->AddAgent(Agent("q", 2));
    new ActionMarker(nullptr, nullptr, a, a->FindAgent("x"));
    HostedAgent* moved = Agent("x", 1);
    // Announcing x on b removes it from a's rows and takes the marker of a's record, though b is a
    // different mesh.
    b->AddAgent(moved);
    EXPECT_EQ(Rows(a), (Names{"p", "q"}));
    EXPECT_FALSE(a->GetDot1Flag()) << "only agents of type 2 are left";
    EXPECT_EQ(Rows(b), Names{"x"});
    EXPECT_EQ(Records("x"), std::vector<HostedAgent*>{moved});
    EXPECT_EQ(Markers(), 0);
    // A leaves nothing of its old row behind: the moved agent stays with B.
    a->RemoveAgent("x");
    EXPECT_EQ(Rows(b), Names{"x"});
    EXPECT_EQ(Records("x"), std::vector<HostedAgent*>{moved});
}

TEST_F(LODAgentsTest, ViewpointsAreHandedOutInTurn) {
    struct Case {
        const char* what;
        std::vector<int> slots;
        std::vector<int> handedOut; // First, then Next, Next, ...; -1 for none
    };
    const Case cases[] = {
        {"slots 0 and 1", {0, 1}, {0, 1, 0, 1, 0}},
        {"slot 0 alone", {0}, {0, 0, 0}},
        {"none", {}, {-1, -1}},
        {"slots 3, 7 and 9", {9, 3, 7}, {3, 7, 9, 3}},
    };
    for (const Case& c : cases) {
        LODMesh* car = MakeCar(c.what, 1);
        // Maps each pointer to its slot so the test can tell which slot was handed back; the
        // pointer is read before ownership moves to SetViewpoint.
        std::map<const CameraViewpoint*, int> slotOf;
        for (int slot : c.slots) {
            auto viewpoint = std::make_unique<CameraViewpoint>(Vec3(0, 4, -10), Vec3(0, 1, 5));
            slotOf[viewpoint.get()] = slot;
            car->SetViewpoint(slot, std::move(viewpoint));
        }
        for (std::size_t i = 0; i < c.handedOut.size(); ++i) {
            const CameraViewpoint* viewpoint =
                i == 0 ? car->FirstViewpoint() : car->NextViewpoint();
            const int slot = viewpoint == nullptr ? -1 : slotOf.at(viewpoint);
            EXPECT_EQ(slot, c.handedOut[i]) << c.what << ", call " << i;
        }
    }
}

TEST_F(LODAgentsTest, AViewpointOutsideTheSlotsStaysWithTheCaller) {
    LODMesh* car = MakeCar("car", 1);
    EXPECT_EQ(car->NextViewpoint(), nullptr);
    // Slot 9 is accepted in the test above, while 10, 1000 and -1 are refused, so the unique_ptr
    // stays non-null with the caller.
    for (int slot : {-1, 10, 1000}) {
        auto viewpoint = std::make_unique<CameraViewpoint>(Vec3(1), Vec3(2));
        car->SetViewpoint(slot, std::move(viewpoint));
        EXPECT_NE(viewpoint, nullptr) << "slot " << slot;
        EXPECT_EQ(car->GetViewpoint(slot), nullptr) << "slot " << slot;
    }
    EXPECT_EQ(car->FirstViewpoint(), nullptr);
    // A viewpoint given after the walk found none is found from slot 0 on; a second one for the
    // same slot takes the first one's place.
    car->SetViewpoint(5, std::make_unique<CameraViewpoint>(Vec3(1), Vec3(2)));
    auto second = std::make_unique<CameraViewpoint>(Vec3(3), Vec3(4));
    const CameraViewpoint* kept = second.get();
    car->SetViewpoint(5, std::move(second));
    EXPECT_EQ(car->GetViewpoint(5), kept);
    // After FirstViewpoint found nothing, NextViewpoint still finds slot 5 and returns the
    // replacement, not the first viewpoint given.
    EXPECT_EQ(car->NextViewpoint(), kept);
}

} // namespace
