// The table messages of the 3D program on the generated data set: objects made, replaced and
// killed by id, cars of textures the data set lacks refused, the reset with the frames held behind
// it, communication lines, visibility and relays, and batch windows at map points.
#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/popup_menu.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "protocol/visibility_matrix.h"
#include "tests/scene3d/table_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

// The generated configuration: 25 frames per second, lines of 1 second, capacity 1000.
constexpr int kLineFrames = 25;
constexpr int kCapacity = 1000;

class TableProcessingTest : public TableFixture {
protected:
    // The world as a line: the ids in use, each object by id with its name, "(hidden)" while
    // hidden, "+A" with an agents window and "+B" with a batch window, then the objects released
    // since the last look.
    std::string World() {
        std::string line = "used " + std::to_string(Table().GetUsedIdCount());
        for (int id = 0; id < Table().GetUsedIdCount(); ++id) {
            const LODMesh* object = Object(id);
            if (!object)
                continue;
            line += " " + std::to_string(id) + ":" + object->GetName();
            line += object->IsVisible() ? "" : "(hidden)";
            line += object->GetAgentsWindow() ? "+A" : "";
            line += object->GetBatchWindow() ? "+B" : "";
        }
        if (!app_->released.empty())
            line += " released";
        for (const std::string& name : app_->released)
            line += " " + name;
        app_->released.clear();
        return line;
    }
    // A fresh world: everything released, nothing in use.
    void Clear() {
        Enqueue(Reset());
        Step();
        app_->released.clear();
    }
    int Plain(int a, int b) { return Table().GetConnectionTimers()[Table().PairIndex(a, b)]; }
    int Coloured(int a, int b) { return Table().GetColouredTimers()[Table().PairIndex(a, b)]; }
    int Colour(int a, int b) { return Table().GetConnectionColours()[Table().PairIndex(a, b)]; }
    int Sees(int a, int b) { return Table().GetVisibility()[Table().PairIndex(a, b)]; }
    int Count(WindowListKind list) { return app_->WindowList(list).Count(); }

    // The nodes of every model of the object, as the application's model list holds them, and
    // the bytes of their names.
    struct NodeNames {
        std::size_t nodes = 0;
        std::size_t bytes = 0;
    };
    NodeNames NodeNamesOf(const LODMesh* object) {
        NodeNames names;
        for (ModelNodeRef* ref = app_->GetModelNodes().Head(); ref;
             ref = ModelNodeRefList::NextOf(ref)) {
            const ModelNode* root = ref->GetNode();
            while (root->GetParent() != nullptr)
                root = root->GetParent();
            if (root->GetOwner() != object)
                continue;
            ++names.nodes;
            names.bytes += ref->GetNode()->GetName().size();
        }
        return names;
    }
    // The names of the object's models, most detailed first.
    std::vector<std::string> ModelNames(const LODMesh* object) {
        std::vector<std::string> names;
        for (ModelNodeRef* ref = app_->GetModelNodes().Head(); ref;
             ref = ModelNodeRefList::NextOf(ref))
            if (ref->GetNode()->GetParent() == nullptr && ref->GetNode()->GetOwner() == object)
                names.push_back(ref->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct TableCase {
    const char* what;
    // Each batch of frames is enqueued, then one frame of the world runs.
    std::vector<std::vector<Frame>> frames;
    std::string world;
};

TEST_F(TableProcessingTest, ObjectsComeAndGoByTheirIds) {
    const int land = 20000; // of 65536: on the island
    const TableCase cases[] = {
        {"a CREATE of another type makes nothing but raises the highest id",
         {{Create(0, "a"), Create(2, "Truck", "TRUCK")}},
         "used 3 0:a(hidden)"},
        {"messages for an id before its CREATE take effect in the same pass",
         {{SetPos(1, land, land), SetInfo(1, "hello"), Create(1, "b")}},
         "used 2 1:b+A"},
        {"a second CREATE releases the old object and drops the messages it had pending",
         {{Create(1, "Old"), SetPos(1, land, land)}, {SetInfo(1, "lost"), Create(1, "New")}},
         "used 2 1:New(hidden) released Old"},
        {"the KILL of the highest id falls back to the largest id with an object",
         {{Create(0, "a"), Create(2, "b"), Create(5, "x", "TRUCK")}, {Kill(5)}},
         "used 3 0:a(hidden) 2:b(hidden)"},
        {"a KILL while no id is in use does nothing", {{Kill(0)}}, "used 0"},
        {"a KILL above the highest id does nothing",
         {{Create(1, "a")}, {Kill(3)}},
         "used 2 1:a(hidden)"},
        {"an id at the capacity is refused", {{Create(kCapacity, "far")}}, "used 0"},
        {"a town, a car and a bandit car",
         {{Create(0, "Jakarta", "CITY", "TEXTURE_CITY_BAZE"),
           Create(1, "Bandit", "BANDIT_CAR", "TEXTURE_CAR2_SKELET_TEXTURE02"),
           Create(7, "Car", "CAR", "TEXTURE_CAR_KABINA_TEXTURE02")}},
         "used 8 0:Jakarta(hidden) 1:Bandit(hidden) 7:Car(hidden)"},
        {"the objects that held CREATEs make exist, with their held messages, in the same pass",
         {{Create(0, "gone")},
          {Reset(), Create(3, "Held"), SetPos(3, land, land), SetInfo(3, "hi")}},
         "used 4 3:Held+A released gone"},
        {"a RESET among the held frames clears what came before it in the same pass",
         {{Reset(), Create(1, "First"), SetInfo(1, "x"), Reset(), SetInfo(1, "lost"),
           Create(2, "Second"), SetPos(2, land, land), SetInfo(2, "kept")}},
         "used 3 2:Second+A released First"},
        {"a car whose texture lacks a level makes nothing, and its id's messages wait",
         {{Create(1, "Bad", "CAR", "nope"), SetPos(1, land, land), SetInfo(1, "kept")},
          {Create(1, "Good")}},
         "used 2 1:Good+A"},
        {"a car whose texture lacks a level leaves the id's object and its messages as they are",
         {{Create(1, "Old"), SetPos(1, land, land)},
          {Create(1, "New", "BANDIT_CAR", ""), SetInfo(1, "kept")}},
         "used 2 1:Old+A"},
        {"a RESET drops the state of an id above the highest in use",
         {{Create(0, "a"), SetInfo(5, "old world")}, {Reset()}, {Create(5, "b")}},
         "used 6 5:b(hidden) released a"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        for (const std::vector<Frame>& batch : c.frames) {
            Enqueue(batch);
            Step();
        }
        EXPECT_EQ(World(), c.world);
    }
}

// A texture comes from the peer: one that lacks the material of any of a car's four levels makes
// no object, says which material it misses and loads nothing, so that many such names cost no
// memory. The tread has materials for three levels only once a car's parts are loaded.
TEST_F(TableProcessingTest, ACarTextureMissingAtAnyLevelIsSaidAndLoadsNothing) {
    Enqueue({Create(0, "Car"), Create(1, "Bandit", "BANDIT_CAR", "TEXTURE_CAR2_SKELET_TEXTURE01")});
    Step();
    ASSERT_NE(app_->FindMaterial("TEXTURE_CAR1_DIRT_LOD3", false), nullptr);
    ASSERT_NE(app_->FindMaterial("TEXTURE_CAR2_KOLO_PNEU_LOD3", false), nullptr);
    struct TextureCase {
        const char* type;
        const char* texture;
        const char* missing;
    };
    const TextureCase cases[] = {
        {"CAR", "nope", "nope_LOD1"},
        {"CAR", "", "_LOD1"},
        {"CAR", "TEXTURE_CAR1_DIRT", "TEXTURE_CAR1_DIRT_LOD4"},
        {"BANDIT_CAR", "nope", "nope_LOD1"},
        {"BANDIT_CAR", "TEXTURE_CAR2_KOLO_PNEU", "TEXTURE_CAR2_KOLO_PNEU_LOD4"},
    };
    const auto cached = [&] {
        return std::vector<int>{app_->GetMaterials().Count(), app_->GetMeshFactories().Count(),
                                app_->GetModelNodes().Count(), app_->GetObjects().Count()};
    };
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " of texture \"" + c.texture + "\"");
        const std::vector<int> before = cached();
        const std::string printed = CaptureStdout([&] {
            Enqueue(Create(2, "Refused", c.type, c.texture));
            Step();
        });
        EXPECT_EQ(printed, "Warning: Cannot find material \"" + std::string(c.missing) + "\"!\n");
        EXPECT_EQ(Object(2), nullptr);
        EXPECT_EQ(cached(), before);
    }
}

TEST_F(TableProcessingTest, KillingAnObjectTakesItsWindowsAgentsAndIconsAlong) {
    Enqueue({Create(4, "Car"), SetPos(4, 20000, 20000), SetInfo(4, "Load"), BatchAt(4, "Batch"),
             AgentInfo("Driver", 1, 4), AgentInfo("Trader", 3, 4), Action("Driver", 4, 1),
             Writer(MessageType::SETCHART)
                 .U16(4)
                 .Text("Stock")
                 .U8(1)
                 .U8(1)
                 .Text("rice")
                 .U8(2)
                 .U8(7)
                 .Finish()});
    Step();
    LODMesh* car = Object(4);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetAgentsWindow(), nullptr);
    ASSERT_EQ(car->GetAgentCount(), 2);
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    const std::vector<const OverlayWindow*> windows = {
        car->GetAgentsWindow(), car->GetBatchWindow(), car->FindChart("Stock")};

    Enqueue(Kill(4));
    Step();
    EXPECT_EQ(World(), "used 0 released Car");
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    EXPECT_EQ(app_->GetHostedAgents().Count(), 0);
    EXPECT_EQ(app_->GetActionMarkers().Count(), 0);
    for (WindowListKind list :
         {WindowListKind::VehicleAgents, WindowListKind::Batches, WindowListKind::Charts})
        EXPECT_EQ(Count(list), 0);
    for (const OverlayWindow* window : windows)
        EXPECT_EQ(std::count(app_->forgottenWindows.begin(), app_->forgottenWindows.end(), window),
                  1);
}

// The new object is made before the old one goes: the old one's release takes that very object
// and its very windows out of the lists, not the new one of the same name.
TEST_F(TableProcessingTest, ACreateOverAnObjectOfTheSameNameReplacesThatVeryObject) {
    Enqueue({Create(2, "Car"), SetPos(2, 20000, 20000), SetInfo(2, "old")});
    Step();
    const LODMesh* old = Object(2);
    Enqueue(Create(2, "Car"));
    Step();
    Enqueue({SetPos(2, 21000, 21000), SetInfo(2, "new")});
    Step();

    const LODMesh* replaced = Object(2);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, old);
    EXPECT_EQ(app_->released, std::vector<std::string>{"Car"});
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{"Car"});
    EXPECT_TRUE(Listed(replaced));
    EXPECT_TRUE(replaced->IsVisible());
    ASSERT_EQ(Count(WindowListKind::VehicleAgents), 1);
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Head()->GetWindow(), replaced->GetAgentsWindow());
}

TEST_F(TableProcessingTest, ModelsTakeTheFirst1018BytesOfNamesOfAnyLengthAndTexturesWhole) {
    const std::string texture(2100, 't');
    for (int level = 1; level <= 4; ++level)
        app_->LoadTexture(
            texture + "_LOD" + std::to_string(level),
            g_config->Get("TEXTURE_CAR1_KABINA_TEXTURE01_LOD" + std::to_string(level)));
    struct NameCase {
        const char* type;
        std::size_t length;
        // How much of the name the model names begin with, and how many models there are.
        std::size_t kept;
        int levels;
    };
    const NameCase cases[] = {
        {"CAR", 1017, 1017, 4},        {"CAR", 1018, 1018, 4},  {"CAR", 1019, 1018, 4},
        {"BANDIT_CAR", 3000, 1018, 4}, {"CITY", 1019, 1018, 1},
    };
    int id = 0;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " of " + std::to_string(c.length) + " bytes");
        const std::string name(c.length, static_cast<char>('a' + id));
        Enqueue(Create(id, name, c.type, texture));
        Step();
        const LODMesh* object = Object(id++);
        ASSERT_NE(object, nullptr);
        // Compared whole, without printing them.
        EXPECT_TRUE(object->GetName() == name);
        std::vector<std::string> expected;
        for (int level = 1; level <= c.levels; ++level)
            expected.push_back(name.substr(0, c.kept) + "_LOD" + std::to_string(level));
        EXPECT_TRUE(ModelNames(object) == expected);
        // A town's base takes its own texture, not the message's.
        if (c.levels == 1)
            continue;
        const std::string level = "_LOD" + std::to_string(object->GetLevel() + 1);
        EXPECT_TRUE(MaterialOf(object->GetCurrentModel()) == texture + level);
    }
}

// Two cars whose megabyte names differ only in their last byte, beside a car of a short name.
// Their models share their names, yet the KILL of one takes its very nodes and leaves the
// other's.
TEST_F(TableProcessingTest, AMegabyteNameCostsEachNodeAtMostAKilobyteMoreThanAShortName) {
    const std::string first(std::size_t{1} << 20, 'n');
    const std::string second = first.substr(0, first.size() - 1) + 'm';
    Enqueue({Create(1, "Car01"), Create(2, first), Create(3, second), SetInfo(2, "on"),
             SetInfo(3, "on")});
    Step();
    const NodeNames shortNamed = NodeNamesOf(Object(1));
    ASSERT_GT(shortNamed.nodes, 0u);
    for (const auto& [id, name] : {std::pair{2, &first}, std::pair{3, &second}}) {
        SCOPED_TRACE(id);
        const NodeNames cost = NodeNamesOf(Object(id));
        EXPECT_EQ(cost.nodes, shortNamed.nodes);
        EXPECT_LE(cost.bytes, shortNamed.bytes + cost.nodes * 1024);
        EXPECT_TRUE(Object(id)->GetName() == *name);
        ASSERT_NE(Object(id)->GetAgentsWindow(), nullptr);
        EXPECT_TRUE(Object(id)->GetAgentsWindow()->GetName() == *name);
    }

    const NodeNames kept = NodeNamesOf(Object(3));
    const int listed = app_->GetModelNodes().Count();
    Enqueue(Kill(2));
    Step();
    EXPECT_TRUE(app_->released == std::vector<std::string>{first});
    const NodeNames left = NodeNamesOf(Object(3));
    EXPECT_EQ(left.nodes, kept.nodes);
    EXPECT_EQ(left.bytes, kept.bytes);
    EXPECT_EQ(app_->GetModelNodes().Count(), listed - static_cast<int>(kept.nodes));
    const ModelNode* found = app_->FindMesh(first.substr(0, 1018) + "_LOD1", false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetOwner(), Object(3));
}

TEST_F(TableProcessingTest, LinesAndVisibilityOfPairsAsTheMessagesSetThem) {
    for (int id = 0; id < 5; ++id)
        Enqueue(Create(id, "Car" + std::to_string(id)));
    Step();
    const int red = GetPaletteColor(PaletteColor::Red);
    Enqueue({Connection(2, 1, 0), Connection(1, 2, 1), Connection(0, 3, 0), Connection(11, 4, 0),
             Connection(2, 3, 3), Connection(1, 9, 0)});
    Step();
    EXPECT_EQ(Plain(1, 0), kLineFrames);
    EXPECT_EQ(Coloured(2, 1), kLineFrames);
    EXPECT_EQ(Colour(2, 1), red);
    EXPECT_EQ(Plain(3, 0), kLineFrames) << "code 0";
    EXPECT_EQ(Plain(4, 0), kLineFrames) << "code 11";
    EXPECT_EQ(Plain(3, 3), kLineFrames) << "an object with itself: the diagonal";
    EXPECT_EQ(Coloured(9, 0), 0) << "no object at 9";

    // Five ids make two pairs; a pair with an id above the highest in use sets its byte, and the
    // relay graph leaves it out.
    Enqueue(Visibility({1, 0, 3, 2, 4}));
    Enqueue(Visibility({1, 0, 3, 2, 4, 7}));
    Step();
    EXPECT_EQ(Sees(1, 0), 1);
    EXPECT_EQ(Sees(3, 2), 1);
    EXPECT_EQ(Sees(4, 7), 1);
    EXPECT_EQ(Sees(4, 0), 0);
    EXPECT_EQ(Table().GetRelayGraph()->GetSize(), 5);

    // The KILL of the highest id clears its pairs; the lines of the others go on decaying.
    Enqueue(Kill(4));
    Step();
    EXPECT_EQ(Plain(4, 0), 0);
    EXPECT_EQ(Sees(4, 7), 0);
    Table().DecayConnections();
    EXPECT_EQ(Plain(1, 0), kLineFrames - 1);
    EXPECT_EQ(Coloured(2, 1), kLineFrames - 1);
    EXPECT_EQ(Plain(3, 3), kLineFrames) << "the diagonal is never counted down";

    // A RESET clears lines, colours and visibility.
    Enqueue(Reset());
    Step();
    EXPECT_EQ(Plain(1, 0), 0);
    EXPECT_EQ(Coloured(2, 1), 0);
    EXPECT_EQ(Colour(2, 1), 0);
    EXPECT_EQ(Sees(4, 0), 1);
}

TEST_F(TableProcessingTest, RelaysFollowVisibilityWhileShownAndTheLastGraphOutlivesAReset) {
    for (int id = 0; id < 3; ++id)
        Enqueue(Create(id, "Car" + std::to_string(id)));
    Step();
    app_->relayDots = true;
    Table().ComputeRelays();
    EXPECT_FALSE(Object(1)->GetRelayFlag()) << "no graph before the first VISIBILITY";

    Enqueue(Visibility({0, 1, 1, 2}));
    Step();
    EXPECT_FALSE(Object(0)->GetRelayFlag());
    EXPECT_TRUE(Object(1)->GetRelayFlag());
    EXPECT_FALSE(Object(2)->GetRelayFlag());

    Enqueue({Reset(), Create(0, "a"), Create(1, "b"), Create(2, "c")});
    Step();
    EXPECT_FALSE(Object(1)->GetRelayFlag());
    Table().ComputeRelays();
    EXPECT_TRUE(Object(1)->GetRelayFlag()) << "chosen by the last graph";
}

TEST_F(TableProcessingTest, AResetClosesThePopupMenuAndHasTheMenusMadeAnew) {
    app_->OpenPopupMenu(
        app_->LoadFont("FONT_WINDOW_REGULAR", g_config->Get("FONT_WINDOW_REGULAR")));
    app_->hooks.clear();
    Enqueue(Reset());
    Step();
    EXPECT_EQ(app_->GetPopupMenu(), nullptr);
    EXPECT_EQ(app_->hooks, std::vector<std::string>{"CreateMenus"});
}

TEST_F(TableProcessingTest, ABatchWindowAtAMapPointStandsOnTheTerrainAndOutlivesAReset) {
    ASSERT_EQ(app_->FindFont("FONT_WINDOW_BOLD", false), nullptr);
    Enqueue(BatchAtPoint(100, 200, ""));
    Step();
    EXPECT_NE(app_->FindFont("FONT_WINDOW_REGULAR", false), nullptr) << "loaded for an empty text";
    EXPECT_NE(app_->FindFont("FONT_WINDOW_BOLD", false), nullptr);
    EXPECT_EQ(Count(WindowListKind::Batches), 0);

    Enqueue(BatchAtPoint(32768, 16384, "Rice<n><b>40 t"));
    Step();
    ASSERT_EQ(Count(WindowListKind::Batches), 1);
    auto* window = static_cast<BatchInfoWindow*>(app_->GetBatchWindows().Head()->GetWindow());
    EXPECT_EQ(window->GetOwner(), nullptr);
    EXPECT_EQ(window->GetName(), "");
    // Both axes in parts of the terrain's depth (800).
    const double depth = app_->GetTerrainSize().z;
    EXPECT_EQ(depth, 800);
    EXPECT_EQ(window->GetWorldPosition(),
              glm::vec3(400, static_cast<float>(app_->TerrainHeightClamped(400, 200)), 200));
    ASSERT_EQ(window->GetLineCount(), 2);
    EXPECT_EQ(window->GetLine(1)->GetText(), "40 t");
    EXPECT_EQ(window->GetLine(1)->GetFont(), app_->FindFont("FONT_WINDOW_BOLD", true));

    Enqueue(Reset());
    Step();
    EXPECT_EQ(Count(WindowListKind::Batches), 1);
}

} // namespace
