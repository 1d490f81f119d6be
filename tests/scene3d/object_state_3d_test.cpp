// The 3D program's application of an object's messages on the generated data set: positions and
// headings on the terrain, the first placement that shows an object, the newest message of a slot
// kind, vehicle commands, action icons and radii.
#include "base/app_config.h"
#include "base/globals.h"
#include "base/mesh_factory_entry.h"
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/text_line.h"
#include "protocol/action_marker.h"
#include "protocol/com_analyzer.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "scene3d/slotted_model.h"
#include "tests/scene3d/table_fixture.h"
#include "tests/shell/stdout_capture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Vec3;

// A vehicle model that writes down every state it is given, in order.
class RecordingVehicle : public VehicleModel {
public:
    RecordingVehicle(std::string_view name, MeshFactoryEntry* factory) : VehicleModel(name) {
        CreateMesh(factory);
    }

    void SetSteering(double angle) override {
        calls.push_back("steering " + Number(angle));
        steering = angle;
    }
    void SetWheelSpin(double angle) override {
        calls.push_back("spin " + Number(angle));
        spin = angle;
    }
    void SetCargo(std::uint8_t value) override {
        calls.push_back("cargo " + std::to_string(value));
    }

    static std::string Number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    }

    std::vector<std::string> calls;
    // The last angles given, as they were given.
    double steering = 0;
    double spin = 0;
};

// The world factory, except that a CREATE of type "RECORDED" makes a vehicle of one recording
// model.
class RecordingSteps : public ProgramSteps {
public:
    explicit RecordingSteps(WorldFactory& factory) : factory_(factory) {}

    DisplayedObject* MakeObject(const CreateMessage& message) override {
        if (message.type != "RECORDED")
            return factory_.MakeObject(message);
        MeshFactoryEntry* box = g_app->FindMeshFactory("box", false);
        if (box == nullptr)
            box = g_app->LoadMeshFactory("box", g_config->Get("FACTORY_CAR1_BBOX"));
        vehicle = new RecordingVehicle(message.name + "_LOD1", box);
        return new LODMesh(message.name, message.id, vehicle, 10, nullptr, 20, nullptr, 30,
                           nullptr);
    }
    void OpenFreeBatchWindow(SetBatchInfoMessage& message) override {
        factory_.OpenFreeBatchWindow(message);
    }

    RecordingVehicle* vehicle = nullptr;

private:
    WorldFactory& factory_;
};

constexpr int kLand = 20000; // of 65536, on the island in both axes

class ObjectState3DTest : public TableFixture {
protected:
    std::uint32_t Dropped(MessageType type) const {
        return g_comAnalyzer.GetDropped(static_cast<int>(type));
    }
    ModelNode* Model(int id) { return Object(id)->GetCurrentModel(); }
    // How many of the 38 action icons the sprite cache holds.
    int ActionIconsLoaded() const {
        static const char* const kStems[] = {"LOAD",
                                             "UNLOAD",
                                             "CFP_GOODS",
                                             "CFP_TRANS",
                                             "TRANS_START",
                                             "GOODS_STOLEN",
                                             "VEHICLE_DESTROYED",
                                             "GOODS_FRAUDED",
                                             "STANDIN_CREATED",
                                             "STANDIN_KILLED",
                                             "STANDIN_MIG_OUT",
                                             "STANDIN_MIG_IN",
                                             "STANDIN_CLONED",
                                             "POLL_START",
                                             "POLL_YES",
                                             "POLL_NO",
                                             "POLL_EXPEL",
                                             "STOP",
                                             "CONVOY"};
        int loaded = 0;
        for (const char* stem : kStems)
            for (const char* size : {"_SMALL", "_LARGE"})
                loaded +=
                    app_->FindSprite(std::string("SPRITE_ACTION_") + stem + size, false) != nullptr;
        return loaded;
    }
};

TEST_F(ObjectState3DTest, MessagesWaitForTheirObjectWhichTheFirstPositionShows) {
    const std::uint32_t droppedBefore = Dropped(MessageType::SETPOS_2D);
    Enqueue({SetPos(3, kLand, kLand), SetPos(3, kLand + 1000, kLand), SetInfo(3, "Load"),
             AgentInfo("Driver", 1, 3), AgentInfo("Trader", 3, 3), Action("Driver", 3, 1)});
    Step();
    EXPECT_EQ(Dropped(MessageType::SETPOS_2D), droppedBefore + 1);
    EXPECT_EQ(app_->GetObjects().Count(), 0);

    Enqueue(Create(3, "Car"));
    Step();
    LODMesh* car = Object(3);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->IsVisible());
    const double scale = app_->GetTerrainSize().z / 65536;
    EXPECT_NEAR(Model(3)->GetPosition().x, (kLand + 1000) * scale, 1e-3) << "the newer position";
    EXPECT_NEAR(Model(3)->GetPosition().z, kLand * scale, 1e-3);
    ASSERT_NE(car->GetAgentsWindow(), nullptr);
    EXPECT_EQ(car->GetAgentsWindow()->GetInfoLine(0)->GetText(), "Load");
    EXPECT_EQ(car->GetAgentCount(), 2);
    // The action applies after the agents of the same frame and finds its agent.
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), car->FindAgent("Driver"));

    // A new object stays hidden, and shows no action, until its first position.
    Enqueue({Create(4, "Later"), SetInfo(4, "x"), AgentInfo("Cook", 1, 4)});
    Step();
    EXPECT_FALSE(Object(4)->IsVisible());
    EXPECT_FALSE(Object(4)->GetAgentsWindow()->IsVisible());
    Enqueue(Action("Cook", 4, 1));
    Step();
    EXPECT_EQ(app_->GetActionMarkers().Count(), 1);
    Enqueue(SetPos(4, kLand, kLand));
    Step();
    EXPECT_TRUE(Object(4)->IsVisible());
    EXPECT_TRUE(Object(4)->GetAgentsWindow()->IsVisible());
    Enqueue(Action("Cook", 4, 1));
    Step();
    EXPECT_EQ(app_->GetActionMarkers().Count(), 2) << "the hidden one was not kept for later";
}

struct PlacementCase {
    int x, y, angle;
    double worldX, worldZ, heading;
};

TEST_F(ObjectState3DTest, PositionsHeadingsAndRadiiAreInPartsOfTheTerrainDepth) {
    // The generated island is 800 deep; a copy of its map scaled to 1000 gives the worked
    // numbers of a terrain 1000 deep.
    const std::filesystem::path map =
        std::filesystem::temp_directory_path() / ("tavril-depth-" + std::to_string(getpid()));
    std::ifstream in(g_config->Get("MAP_FILE"));
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string scale = "\"scale\": [\n      100.0,\n      0.15,\n      100.0\n    ]";
    ASSERT_NE(json.find(scale), std::string::npos);
    json.replace(json.find(scale), scale.size(), "\"scale\": [125.0, 0.15, 125.0]");
    std::ofstream(map) << json;
    ASSERT_TRUE(app_->LoadMap(map.string()));
    std::filesystem::remove(map);
    ASSERT_EQ(app_->GetTerrainSize().z, 1000);

    const PlacementCase cases[] = {
        {32768, 0, 64, 500, 0, M_PI / 2},
        {0, 32768, 0, 0, 500, 0},
        {16384, 49152, 192, 250, 750, 3 * M_PI / 2},
        {65535, 65535, 255, 65535 * 1000 / 65536.0, 65535 * 1000 / 65536.0, 255 * M_PI / 128},
    };
    Enqueue(Create(1, "Car"));
    Step();
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Enqueue(SetPos(1, c.x, c.y, c.angle));
        Step();
        EXPECT_NEAR(Model(1)->GetPosition().x, c.worldX, 1e-3);
        EXPECT_NEAR(Model(1)->GetPosition().z, c.worldZ, 1e-3);
        EXPECT_NEAR(Model(1)->GetHeading(), c.heading, 1e-9);
    }
    // RADIUS in 1/65535 of the depth: all of it at 65535.
    for (const auto& [radius, world] : {std::pair{65535, 1000.0}, {0, 0.0}, {6553, 99.99237}}) {
        Enqueue(
            Writer(MessageType::SETRADIUS).U16(1).U16(static_cast<std::uint16_t>(radius)).Finish());
        Step();
        EXPECT_NEAR(Object(1)->GetRadius(), world, 1e-5) << radius;
    }
    Enqueue(Writer(MessageType::SETRADIUS).U16(1).U16(65535).Finish());
    Step();
    EXPECT_EQ(Object(1)->GetRadius(), 1000.0) << "exactly the depth";
    // A CREATE's radius is in the same parts.
    Enqueue(Create(2, "Jakarta", "CITY", "TEXTURE_CITY_BAZE", 65535));
    Step();
    EXPECT_EQ(Object(2)->GetRadius(), 1000.0);
}

TEST_F(ObjectState3DTest, OnlyTheNewestOfASlotKindAppliesAndTheOthersCountAsDropped) {
    Enqueue(
        {Create(1, "Car"), SetPos(1, kLand, kLand), AgentInfo("Driver", 1, 1), SetInfo(1, "x")});
    Step();
    const std::uint32_t actions = Dropped(MessageType::ACTION);
    const std::uint32_t frames = Dropped(MessageType::SETINFO_FRAME);
    const std::uint32_t positions3D = Dropped(MessageType::SETPOS_3D);
    const auto frame = [](int colour) {
        return Writer(MessageType::SETINFO_FRAME)
            .U16(1)
            .U8(static_cast<std::uint8_t>(colour))
            .Finish();
    };
    const auto position3D = [] {
        return Writer(MessageType::SETPOS_3D)
            .U16(1)
            .U16(1)
            .U16(2)
            .U16(3)
            .U8(0)
            .U8(0)
            .U8(0)
            .Finish();
    };
    Enqueue({Action("Driver", 1, 1), Action("Trader", 1, 2), frame(1), frame(3), position3D()});
    Step();
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), Object(1)->FindAgent("Trader"));
    EXPECT_EQ(Dropped(MessageType::ACTION), actions + 1);
    EXPECT_EQ(Dropped(MessageType::SETINFO_FRAME), frames) << "frame colours are not counted";
    EXPECT_EQ(Object(1)->GetAgentsWindow()->GetFrameColour(), GetPaletteColor(PaletteColor::Blue));
    EXPECT_EQ(Dropped(MessageType::SETPOS_3D), positions3D) << "the first is kept, never applied";
    Enqueue(position3D());
    Step();
    Enqueue(position3D());
    Step();
    EXPECT_EQ(Dropped(MessageType::SETPOS_3D), positions3D + 2) << "every later one, any frame";
}

TEST_F(ObjectState3DTest, AllActionIconsLoadAtTheFirstActionWhateverItShows) {
    EXPECT_EQ(ActionIconsLoaded(), 0);
    Enqueue({Create(1, "Car"), Action("Nobody", 1, 3)});
    Step();
    EXPECT_EQ(ActionIconsLoaded(), 38) << "for a hidden object and a code without icons";
    EXPECT_EQ(app_->GetActionMarkers().Count(), 0);

    // Code 2 shows the UNLOAD icons, code 3 nothing; an unknown agent's marker has no agent.
    Enqueue(SetPos(1, kLand, kLand));
    Step();
    for (const auto& [code, shown] : {std::pair{3, false}, {255, false}, {2, true}, {82, true}}) {
        app_->GetActionMarkers().Clear();
        Enqueue(Action("Nobody", 1, code));
        Step();
        ASSERT_EQ(app_->GetActionMarkers().Count(), shown ? 1 : 0) << code;
    }
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), nullptr);
}

struct CommandCase {
    const char* what;
    std::vector<Frame> specials; // for the recorded vehicle at id 1
    std::vector<std::string> calls;
    bool inTown;
};

TEST_F(ObjectState3DTest, AVehicleTakesEachCommandOfAFrameOnceInAFixedOrder) {
    RecordingSteps steps(*factory_);
    const auto process = [&] { Table().ProcessWith(&steps); };
    Enqueue({Create(1, "Car", "RECORDED"), SetPos(1, kLand, kLand), Create(2, "Other"),
             Create(3, "Jakarta", "CITY", "TEXTURE_CITY_BAZE"), SetPos(3, kLand, kLand)});
    process();
    RecordingVehicle& vehicle = *steps.vehicle;
    auto* town = static_cast<SlottedModel*>(Object(3)->GetCurrentModel());
    const std::string steering56 = RecordingVehicle::Number(-56 * M_PI / 254);
    const CommandCase cases[] = {
        {"three steerings: the last, read as a signed byte",
         {Special(1, 2, {10}), Special(1, 2, {20}), Special(1, 2, {200})},
         {"steering " + steering56},
         false},
        {"cargo before wheel spin: spin first",
         {Special(1, 3, {40}), Special(1, 1, {64})},
         {"spin " + RecordingVehicle::Number(M_PI / 2), "cargo 40"},
         false},
        {"all four, in reverse",
         {Special(1, 4, {3, 0}), Special(1, 3, {1}), Special(1, 2, {0}), Special(1, 1, {0})},
         {"spin 0.000000", "steering 0.000000", "cargo 1"},
         true},
        {"into a vehicle", {Special(1, 4, {2, 0})}, {}, false},
        {"into itself", {Special(1, 4, {1, 0})}, {}, false},
        {"into no object", {Special(1, 4, {9, 0}), Special(1, 4, {0xe8, 0x03})}, {}, false},
        {"commands short of their bytes are skipped",
         {Special(1, 4, {3, 0}), Special(1, 4, {2}), Special(1, 2, {}), Special(1, 9, {1})},
         {},
         true},
        {"another command", {Special(1, 5, {1, 2, 3})}, {}, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        vehicle.LeaveTown();
        vehicle.calls.clear();
        Enqueue(c.specials);
        process();
        EXPECT_EQ(vehicle.calls, c.calls);
        EXPECT_EQ(vehicle.GetTown(), c.inTown ? town : nullptr);
    }

    // A position takes the vehicle out of its town first; a town entry of the same frame comes
    // after it.
    Enqueue(Special(1, 4, {3, 0}));
    process();
    ASSERT_EQ(vehicle.GetTown(), town);
    Enqueue(SetPos(1, kLand + 500, kLand));
    process();
    EXPECT_EQ(vehicle.GetTown(), nullptr);
    EXPECT_EQ(town->GetSlot(0), nullptr);
    Enqueue({Special(1, 4, {3, 0}), SetPos(1, kLand + 900, kLand)});
    process();
    EXPECT_EQ(vehicle.GetTown(), town);
    EXPECT_EQ(vehicle.GetPosition(), town->GetPosition());
}

struct AngleCase {
    std::uint8_t byte;
    double spin;     // byte x pi / 128
    double steering; // the byte read as signed, x pi / 254
};

// The engine takes the angles in single precision, and pi is the single-precision one,
// 3.1415927410125732. Worked out apart from the program; for the bytes 5, 7, 129, 200 and 251 the
// double-precision pi would give the engine another float (the spin, the steering or both).
TEST_F(ObjectState3DTest, WheelSpinAndSteeringBytesAreAnglesInPartsOfSinglePrecisionPi) {
    const AngleCase cases[] = {
        {0, 0.0, 0.0},
        {1, 0.02454369328916073, 0.012368475358317218},
        {5, 0.12271846644580364, 0.061842376791586086},
        {7, 0.1718058530241251, 0.08657932750822052},
        {64, 1.5707963705062866, 0.791582422932302},
        {127, 3.1170490477234125, 1.5707963705062866},
        {128, 3.1415927410125732, -1.583164845864604},
        {129, 3.166136434301734, -1.5707963705062866},
        {200, 4.908738657832146, -0.6926346200657642},
        {251, 6.160467015579343, -0.061842376791586086},
        {255, 6.258641788735986, -0.012368475358317218},
    };
    RecordingSteps steps(*factory_);
    Enqueue({Create(1, "Car", "RECORDED"), SetPos(1, kLand, kLand)});
    Table().ProcessWith(&steps);
    RecordingVehicle& vehicle = *steps.vehicle;
    for (const AngleCase& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.byte));
        vehicle.spin = vehicle.steering = std::nan("");
        Enqueue({Special(1, 1, {c.byte}), Special(1, 2, {c.byte})});
        Table().ProcessWith(&steps);
        EXPECT_DOUBLE_EQ(vehicle.spin, c.spin);
        EXPECT_DOUBLE_EQ(vehicle.steering, c.steering);
        EXPECT_EQ(static_cast<float>(vehicle.spin), static_cast<float>(c.spin));
        EXPECT_EQ(static_cast<float>(vehicle.steering), static_cast<float>(c.steering));
    }
}

// A chart of the name with bars of kind 1 at the value 100, one for each label.
Frame Chart(int id, const std::string& name, const std::vector<std::string>& labels) {
    FrameWriter writer = Writer(MessageType::SETCHART);
    writer.U16(static_cast<std::uint16_t>(id))
        .Text(name)
        .U8(static_cast<std::uint8_t>(labels.size()));
    for (const std::string& label : labels)
        writer.U8(1).Text(label).U8(2).U8(100);
    return writer.Finish();
}

Frame RemoveChart(int id, const std::string& name) {
    return Writer(MessageType::REMOVECHART).U16(static_cast<std::uint16_t>(id)).Text(name).Finish();
}

// The kinds that can wait (a REMOVE_AGENT goes only to a host, which has its object; the 3D
// positions are never applied), all for one id: after a frame without the object they are all
// there, in the budget with the records of the agents they announce, and apply in order of
// arrival once it comes.
TEST_F(ObjectState3DTest, MessagesOfEveryKindWaitForTheirObjectAndApplyInOrderOfArrival) {
    RecordingSteps steps(*factory_);
    const auto process = [&] { Table().ProcessWith(&steps); };
    Enqueue({Special(1, 2, {10}), Special(1, 2, {20}), AgentInfo("First", 1, 1),
             AgentInfo("Second", 1, 1), Chart(1, "Old", {"a"}), Chart(1, "Stock", {"a"}),
             Chart(1, "Stock", {"a", "b"}), RemoveChart(1, "Old"), SetInfo(1, "Load"),
             Writer(MessageType::SETINFO_FRAME).U16(1).U8(3).Finish(), Action("First", 1, 2),
             Writer(MessageType::SETRADIUS).U16(1).U16(6553).Finish(), BatchAt(1, "Batch"),
             Writer(MessageType::RELATION_INFO_UPDATE).U16(1).Text("First").U8(0).Finish(),
             Writer(MessageType::SHOW_REQUEST_IDS).U16(1).U8(1).Text("r1").Finish()});
    process();
    EXPECT_EQ(Table().GetWaitingMessages().GetCount(), 17u) << "15 messages and 2 records";
    Enqueue({Create(1, "Car", "RECORDED"), SetPos(1, kLand, kLand)});
    process();
    EXPECT_EQ(Table().GetWaitingMessages().GetCount(), 0u);
    EXPECT_EQ(Table().GetMessagesInUse(), 0) << "every message is taken";
    LODMesh* car = Object(1);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetAgentsWindow(), nullptr);
    EXPECT_EQ(car->GetAgentsWindow()->GetInfoLine(0)->GetText(), "Load");
    EXPECT_EQ(car->GetAgentsWindow()->GetFrameColour(), GetPaletteColor(PaletteColor::Blue));
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), car->FindAgent("First"));
    EXPECT_GT(car->GetRadius(), 0.0);
    ASSERT_NE(car->GetBatchWindow(), nullptr);
    EXPECT_EQ(steps.vehicle->calls,
              std::vector<std::string>{"steering " + RecordingVehicle::Number(20 * M_PI / 254)});
    ASSERT_EQ(car->GetAgentCount(), 2);
    EXPECT_EQ(car->FindAgent("First")->GetIndex(), 0);
    EXPECT_EQ(car->FindAgent("Second")->GetIndex(), 1);
    EXPECT_EQ(car->FindChart("Old"), nullptr);
    const auto* stock = static_cast<const HorizontalChartWindow*>(car->FindChart("Stock"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetRowCount(), 2);
}

// At the program's own budget: 34 MB of vehicle commands for an id that never gets an object push
// out the oldest that wait, an agent of another id first (its record without a host, then its
// announcement); each id says so once.
TEST_F(ObjectState3DTest, PastTheBudgetTheOldestWaitingMessagesGoWithOneLinePerId) {
    std::vector<Frame> flood;
    for (int f = 0; f < 34; ++f) {
        FrameWriter writer = Writer(MessageType::SPECIAL);
        for (int k = 0; k < 1024; ++k)
            writer.U16(500).U32(1018).U8(0).Bytes(std::vector<std::uint8_t>(1017, 1));
        flood.push_back(writer.Finish());
    }
    const std::uint32_t agentsDropped = Dropped(MessageType::AGENT_INFO);
    const std::uint32_t specialsDropped = Dropped(MessageType::SPECIAL);
    const std::string printed = CaptureStdout([&] {
        Enqueue(AgentInfo("Early", 1, 7));
        Enqueue(flood);
        Enqueue(AgentInfo("Late", 1, 7));
        Step();
        Enqueue({Create(7, "Car"), SetPos(7, kLand, kLand)});
        Step();
    });
    EXPECT_EQ(printed, "Warning: Messages for ID=7 dropped: 32 MB already wait for objects\n"
                       "Warning: Messages for ID=500 dropped: 32 MB already wait for objects\n");
    ASSERT_NE(Object(7), nullptr);
    EXPECT_EQ(Object(7)->FindAgent("Early"), nullptr);
    EXPECT_NE(Object(7)->FindAgent("Late"), nullptr);
    EXPECT_EQ(Dropped(MessageType::AGENT_INFO), agentsDropped + 2);
    EXPECT_GT(Dropped(MessageType::SPECIAL), specialsDropped);
    EXPECT_LE(Table().GetWaitingMessages().GetBytes(), std::size_t{32} << 20);
}

} // namespace
