// The 2D program's processing of the messages: CREATE's map objects by type with their sprites
// and anchors, positions and radii in map units, specials without effect, action icons, free
// batch windows at map points in their colours, relays chosen when the relay dots show, objects
// of one name killed one at a time, and charts, batch texts and request names in their windows.
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_line.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/com_analyzer.h"
#include "protocol/frame_writer.h"
#include "protocol/hosted_agent.h"
#include "protocol/object_table.h"
#include "protocol/palette.h"
#include "tests/shell/stdout_capture.h"
#include "tests/view2d/app2d_fixture.h"
#include "tests/view2d/map_frames.h"
#include "view2d/map_object.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ProcessingTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        OpenRecording("", 800, 600);
    }
    // The frames as the network thread hands them over, then one frame of the program.
    void Send(const std::vector<WireFrame>& frames) {
        for (const WireFrame& frame : frames)
            app_->GetObjectTable().Enqueue(frame.data(), frame.size());
        Frame();
    }
    MapObject* Object(int id) {
        DisplayedObject* object = app_->GetObjectTable().GetObject(id);
        return object != nullptr ? &AsMapObject(*object) : nullptr;
    }
    std::string NameOf(const SpriteEntry* sprite) { return sprite ? sprite->GetName() : "null"; }
};

TEST_F(ProcessingTest, CreateMakesMapObjectsByTypeWithTheirSprites) {
    struct Case {
        const char* type;
        const char* texture;
        int kind;
        const char* sprites;
    };
    const Case cases[] = {
        {"CAR", "TEXTURE_CAR2_SKELET_TEXTURE12", DisplayedObject::kVehicle,
         "SPRITE_CAR12_SMALL SPRITE_CAR12_MEDIUM SPRITE_CAR12_LARGE"},
        {"BANDIT_CAR", "TEXTURE_CAR_KABINA_TEXTURE03", DisplayedObject::kVehicle,
         "SPRITE_CAR03_SMALL SPRITE_CAR03_MEDIUM SPRITE_CAR03_LARGE"},
        {"CAR", "", DisplayedObject::kVehicle,
         "SPRITE_CAR01_SMALL SPRITE_CAR01_MEDIUM SPRITE_CAR01_LARGE"},
        {"BANDIT_CAR", "TEXTURE_CAR_KABINA_TEXTURE25", DisplayedObject::kVehicle,
         "SPRITE_CAR25_SMALL SPRITE_CAR25_MEDIUM SPRITE_CAR25_LARGE"},
        {"CITY", "TEXTURE_CAR_KABINA_TEXTURE07", DisplayedObject::kTown,
         "SPRITE_CITY_SMALL SPRITE_CITY_MEDIUM SPRITE_CITY_LARGE"},
    };
    int id = 0;
    for (const Case& c : cases) {
        Send({Create(id, std::string("object ") + c.type, c.type, c.texture, 1000)});
        MapObject* object = Object(id);
        ASSERT_NE(object, nullptr) << c.type;
        EXPECT_EQ(object->GetKind(), c.kind) << c.type;
        EXPECT_EQ(NameOf(object->GetSprite(1)) + " " + NameOf(object->GetSprite(2)) + " " +
                      NameOf(object->GetSprite(3)),
                  c.sprites)
            << c.type << " " << c.texture;
        EXPECT_FALSE(object->IsVisible()) << "hidden until its first position";
        EXPECT_EQ(object->GetRadius(), 0.0) << "the record's radius is not used";
        object->SetScreenPosition({100, 100});
        EXPECT_EQ(object->GetAnchorPosition(), glm::vec2(100, 85));
        EXPECT_EQ(object->GetBatchAnchorPosition(), glm::vec2(100, 100));
        ++id;
    }
    EXPECT_EQ(app_->GetObjects().Count(), id);
}

TEST_F(ProcessingTest, OtherTypesMakeNoObjectButRaiseTheHighestId) {
    Send({Create(2, "lower", "car"), Create(4, "mixed", "City"), Create(5, "none", "")});
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    EXPECT_EQ(app_->GetObjectTable().GetUsedIdCount(), 6);
}

TEST_F(ProcessingTest, PositionsAreMapFractionsAndTheFirstShowsTheObject) {
    struct Case {
        int x, y, angle;
        glm::vec3 position;
    };
    const Case cases[] = {
        {0, 0, 0, {1.0f, 0.0f, 0.5f}},
        {0, 65535, 0, {0.0f, 0.0f, 0.5f}},
        {0, 65535, 128, {0.0f, 0.0f, 0.5f}},
        {32767,
         32767,
         64,
         {static_cast<float>(1 - 32767 / 65535.0), 0.0f,
          static_cast<float>(0.5 - 32767 / 65535.0)}},
    };
    Send({Create(1, "car")});
    for (const Case& c : cases) {
        Send({SetPos(1, c.x, c.y, c.angle)});
        EXPECT_TRUE(Object(1)->IsVisible());
        EXPECT_EQ(Object(1)->GetPosition(), c.position) << c.x << "," << c.y << "," << c.angle;
    }
    // On the 800 map at zoom 1 with scroll (0, 100): (0, 0.5) is the screen point (0, 500).
    Send({SetPos(1, 0, 65535)});
    EXPECT_EQ(Object(1)->GetScreenPosition(), glm::vec2(0, 500));
}

TEST_F(ProcessingTest, RadiiAreMapPixelsAndDrawnAtTheZoom) {
    Send({Create(1, "town", "CITY"), SetPos(1, 16384, 32768), SetRadius(1, 65535)});
    EXPECT_EQ(Object(1)->GetRadius(), 800.0);
    Send({SetRadius(1, 1)});
    EXPECT_EQ(Object(1)->GetRadius(), 800 / 65535.0);
    Send({SetRadius(1, 4096)});
    EXPECT_EQ(Object(1)->GetRadius(), 800 * 4096 / 65535.0);
    // Towns' ranges with R pressed twice, at zoom 2: a radius of 100 pixels.
    Key('r');
    Key('r');
    Key('x');
    const std::vector<std::string> calls = DrawFrame();
    const glm::vec2 centre = Object(1)->GetScreenPosition();
    const std::string colour = " " + std::to_string(app_->FindRGB(120, 140, 192));
    int chords = 0;
    for (const std::string& call : calls)
        chords += call.starts_with("line ") && call.ends_with(colour) ? 1 : 0;
    EXPECT_EQ(chords, 32);
    // The first chord starts at the circle's right end.
    const auto start = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.starts_with("line ") && call.ends_with(colour);
    });
    ASSERT_NE(start, calls.end());
    std::istringstream numbers(start->substr(5));
    float x = 0, y = 0;
    numbers >> x >> y;
    EXPECT_NEAR(x, centre.x + 2 * Object(1)->GetRadius(), 0.01);
    EXPECT_NEAR(y, centre.y, 0.01);
}

TEST_F(ProcessingTest, SpecialsAreTakenAndHaveNoEffect) {
    Send({Create(1, "car"), Create(2, "town", "CITY"), SetPos(1, 100, 200), SetPos(2, 300, 400)});
    const glm::vec3 before = Object(1)->GetPosition();
    // Enter the town, steer, spin, load: none of it acts on the map.
    Send({Special(1, 4, {2, 0}), Special(1, 2, {40}), Special(1, 1, {9}), Special(1, 3, {1}),
          Special(2, 4, {1, 0})});
    EXPECT_EQ(Object(1)->GetPosition(), before);
    EXPECT_TRUE(Object(1)->IsVisible());
    Send({SetPos(1, 100, 300)});
    EXPECT_NE(Object(1)->GetPosition(), before);
}

TEST_F(ProcessingTest, ActionsMakeIconsOnVisibleObjectsOnly) {
    Send({Create(1, "car"), Create(2, "hidden car"), SetPos(1, 100, 200)});
    Send({AgentInfo("driver", 1, 1), Action("driver", 1, 1), Action("nobody", 2, 1)});
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    const ActionMarker& marker = *app_->GetActionMarkers().Head();
    EXPECT_EQ(marker.GetHost(), Object(1));
    ASSERT_NE(marker.GetAgent(), nullptr);
    EXPECT_EQ(marker.GetAgent()->GetName(), "driver");
    // The icon rises from the window anchor.
    const auto corner = marker.DrawCorner(false);
    ASSERT_TRUE(corner);
    EXPECT_LT((*corner)[1], Object(1)->GetAnchorPosition().y);
}

TEST_F(ProcessingTest, AFreeBatchWindowPointsAtItsMapPoint) {
    Send({BatchAtPoint(0, 65535, "Cargo <b>for</b> the port")});
    ASSERT_EQ(app_->GetBatchWindows().Count(), 1);
    auto& window = static_cast<BatchInfoWindow&>(*app_->GetBatchWindows().Head()->GetWindow());
    EXPECT_EQ(window.GetOwner(), nullptr);
    EXPECT_EQ(window.GetWorldPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
    // White text on purple in a white frame.
    const int white = GetPaletteColor(PaletteColor::White);
    EXPECT_EQ(window.GetText().GetTextColour(), white);
    EXPECT_EQ(window.GetText().GetFrameColour(), white);
    EXPECT_EQ(window.GetLine(0)->GetColour(), white);
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, "box " + std::to_string(window.GetX()) + " " +
                               std::to_string(window.GetY()) + " " +
                               std::to_string(window.CurrentWidth()) + " " +
                               std::to_string(window.CurrentHeight()) + " " +
                               std::to_string(app_->FindRGB(112, 36, 96))),
              1);
    // Centred above (0, 500), the arrow's tip on it.
    EXPECT_EQ(window.GetX(), -window.CurrentWidth() / 2);
    EXPECT_EQ(window.GetY(), 500 - window.CurrentHeight() - window.GetArrow()->GetHeight());
    // An empty text opens nothing.
    Send({BatchAtPoint(100, 100, "")});
    EXPECT_EQ(app_->GetBatchWindows().Count(), 1);
}

TEST_F(ProcessingTest, ChartsBatchTextsAndRequestNamesReachTheirWindows) {
    Send({Create(1, "Jakarta", "CITY"), SetPos(1, 16384, 32768), SetInfo(1, "Town"),
          AgentInfo("HumRed", 1, 1)});
    MapObject* town = Object(1);
    ASSERT_NE(town, nullptr);
    AgentsWindow* agents = town->GetAgentsWindow();
    ASSERT_NE(agents, nullptr);
    agents->SelectAgentByName("HumRed", true);
    Send({Chart(1, "Stock", {{"rice", 1}, {"salt", 0}}), BatchAt(1, "Rice<n>to Bandung"),
          Requests(1, {"r1", "r2"})});

    const OverlayWindow* chart = town->FindChart("Stock");
    ASSERT_NE(chart, nullptr) << "SETCHART";
    EXPECT_EQ(static_cast<const HorizontalChartWindow*>(chart)->GetRowCount(), 2);
    ASSERT_EQ(app_->GetChartWindows().Count(), 1);
    EXPECT_EQ(app_->GetChartWindows().Head()->GetWindow(), chart);

    const BatchInfoWindow* batch = town->GetBatchWindow();
    ASSERT_NE(batch, nullptr) << "SET_BATCH_INFO of TYPE 1";
    ASSERT_EQ(batch->GetLineCount(), 2);
    EXPECT_EQ(batch->GetLine(1)->GetText(), "to Bandung");
    ASSERT_EQ(app_->GetBatchWindows().Count(), 1);

    const OverlayWindow* child = agents->GetChild();
    ASSERT_NE(child, nullptr) << "SHOW_REQUEST_IDS";
    ASSERT_EQ(child->GetKind(), WindowKind::RequestList);
    const auto& requests = static_cast<const RequestListWindow&>(*child);
    ASSERT_EQ(requests.GetLineCount(), 2);
    EXPECT_EQ(requests.GetLine(1)->GetText(), "r2");
    // The map places and draws them: each window's box on its background.
    const std::vector<std::string> calls = DrawFrame();
    for (const OverlayWindow* window : {chart, static_cast<const OverlayWindow*>(batch), child})
        EXPECT_EQ(Count(calls, "box " + std::to_string(window->GetX()) + " " +
                                   std::to_string(window->GetY()) + " "),
                  1);
}

TEST_F(ProcessingTest, RelaysAreChosenOnlyWhileTheRelayDotsShow) {
    // A path 0 - 1 - 2: the middle one relays.
    Send({Create(0, "a"), Create(1, "b"), Create(2, "c"), Visibility({0, 1, 1, 2})});
    for (int id : {0, 1, 2})
        EXPECT_FALSE(Object(id)->GetRelayFlag()) << id;
    Key('s');
    EXPECT_FALSE(Object(1)->GetRelayFlag()) << "flag dots only";
    Key('s');
    EXPECT_TRUE(Object(1)->GetRelayFlag());
    EXPECT_FALSE(Object(0)->GetRelayFlag());
    // Chosen again at the third press (relay dots only), not at the fourth (off).
    Object(1)->SetRelayFlag(false);
    Key('s');
    EXPECT_TRUE(Object(1)->GetRelayFlag());
    Object(1)->SetRelayFlag(false);
    Key('s');
    EXPECT_FALSE(Object(1)->GetRelayFlag());
    Key('s');
    Key('s');
    // Shown, each visibility message chooses anew.
    Send({Visibility({0, 2, 2, 1})});
    EXPECT_TRUE(Object(2)->GetRelayFlag());
    EXPECT_FALSE(Object(1)->GetRelayFlag());
}

TEST_F(ProcessingTest, KillingOneOfTwoNamesakesLeavesTheOther) {
    Send({Create(1, "twin"), Create(2, "twin"), SetPos(1, 100, 100), SetPos(2, 200, 200),
          SetInfo(1, "first"), SetInfo(2, "second")});
    MapObject* second = Object(2);
    Send({Kill(1)});
    EXPECT_EQ(Object(1), nullptr);
    ASSERT_EQ(app_->GetObjects().Count(), 1);
    EXPECT_EQ(app_->GetObjects().Head(), second);
    EXPECT_EQ(Object(2), second);
    ASSERT_EQ(app_->GetVehicleAgentsWindows().Count(), 1);
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Head()->GetWindow(), second->GetAgentsWindow());
    Send({SetPos(2, 300, 300), Kill(2)});
    EXPECT_EQ(app_->GetObjects().Count(), 0);
}

TEST_F(ProcessingTest, AKilledHostLeavesNoMarkerOrAgentRecordPointingAtIt) {
    // An action of an agent that the object does not host makes a marker without agent.
    Send({Create(1, "car"), SetPos(1, 100, 100), Action("stranger", 1, 1)});
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    ASSERT_EQ(app_->GetActionMarkers().Head()->GetAgent(), nullptr);
    // An announcement made its record at dispatch; the kill in the same frame comes first.
    Send({AgentInfo("courier", 1, 1), Kill(1)});
    EXPECT_EQ(app_->GetActionMarkers().Count(), 0);
    for (HostedAgent* agent = app_->GetHostedAgents().Head(); agent;
         agent = HostedAgentList::NextOf(agent))
        EXPECT_EQ(agent->GetHost(), nullptr) << agent->GetName();
    // The agent comes again at another object: its old record is looked at, not its old host.
    Send({Create(2, "van"), SetPos(2, 200, 200), AgentInfo("courier", 1, 2)});
    ASSERT_NE(Object(2)->FindAgent("courier"), nullptr);
    EXPECT_EQ(Object(2)->FindAgent("courier")->GetHost(), Object(2));
    DrawFrame();
}

TEST_F(ProcessingTest, ResetReleasesEveryObjectAndItsWindows) {
    Send({Create(1, "car"), Create(2, "town", "CITY"), SetPos(1, 100, 100), SetInfo(1, "x"),
          SetInfo(2, "y"), BatchAtPoint(10, 10, "free")});
    Send({Reset(), Create(3, "new"), SetPos(3, 300, 300)});
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{"new"});
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Count(), 0);
    EXPECT_EQ(app_->GetTownAgentsWindows().Count(), 0);
    DrawFrame();
}

// The kinds that can wait (a REMOVE_AGENT goes only to a host, which has its object; the 3D
// positions are never applied), all for one id: after a frame without the object they are all
// there, in the budget with the records of the agents they announce, and apply in order of
// arrival once it comes.
TEST_F(ProcessingTest, MessagesOfEveryKindWaitForTheirObjectAndApplyInOrderOfArrival) {
    const auto frameColour = [] {
        return FrameWriter(static_cast<std::uint8_t>(MessageType::SETINFO_FRAME))
            .U16(1)
            .U8(3)
            .Finish();
    };
    Send({AgentInfo("First", 1, 1), AgentInfo("Second", 1, 1), Chart(1, "Old", {{"a", 1}}),
          Chart(1, "Stock", {{"a", 1}}), Chart(1, "Stock", {{"a", 1}, {"b", 2}}),
          RemoveChart(1, "Old"), Special(1, 2, {10}), SetInfo(1, "Load"), frameColour(),
          Action("First", 1, 2), SetRadius(1, 6553), BatchAt(1, "Batch"),
          RelationInfo(1, "First", "g", {{"item", 2, 1}}), Requests(1, {"r1"})});
    const WaitingMessages& waiting = app_->GetObjectTable().GetWaitingMessages();
    EXPECT_EQ(waiting.GetCount(), 16u) << "14 messages and 2 records";
    Send({Create(1, "car"), SetPos(1, 100, 200)});
    EXPECT_EQ(waiting.GetCount(), 0u);
    MapObject* car = Object(1);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetAgentsWindow(), nullptr);
    EXPECT_EQ(car->GetAgentsWindow()->GetInfoLine(0)->GetText(), "Load");
    EXPECT_EQ(car->GetAgentsWindow()->GetFrameColour(), GetPaletteColor(PaletteColor::Blue));
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetAgent(), car->FindAgent("First"));
    EXPECT_GT(car->GetRadius(), 0.0);
    ASSERT_NE(car->GetBatchWindow(), nullptr);
    ASSERT_EQ(car->GetAgentCount(), 2);
    EXPECT_EQ(car->FindAgent("First")->GetIndex(), 0);
    EXPECT_EQ(car->FindAgent("Second")->GetIndex(), 1);
    EXPECT_EQ(car->FindChart("Old"), nullptr);
    const auto* stock = static_cast<const HorizontalChartWindow*>(car->FindChart("Stock"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetRowCount(), 2);
    EXPECT_EQ(app_->GetObjectTable().GetMessagesInUse(), 0) << "every message is taken";
}

// At the program's own budget: 34 MB of vehicle commands for an id that never gets an object push
// out the oldest that wait, an agent of another id first (its record without a host, then its
// announcement); each id says so once.
TEST_F(ProcessingTest, PastTheBudgetTheOldestWaitingMessagesGoWithOneLinePerId) {
    std::vector<WireFrame> flood;
    for (int f = 0; f < 34; ++f) {
        FrameWriter writer(static_cast<std::uint8_t>(MessageType::SPECIAL));
        for (int k = 0; k < 1024; ++k)
            writer.U16(500).U32(1018).U8(0).Bytes(std::vector<std::uint8_t>(1017, 1));
        flood.push_back(writer.Finish());
    }
    const auto dropped = [](MessageType type) {
        return g_comAnalyzer.GetDropped(static_cast<int>(type));
    };
    const std::uint32_t agentsDropped = dropped(MessageType::AGENT_INFO);
    const std::uint32_t specialsDropped = dropped(MessageType::SPECIAL);
    flood.insert(flood.begin(), AgentInfo("Early", 1, 7));
    flood.push_back(AgentInfo("Late", 1, 7));
    const std::string printed = CaptureStdout([&] {
        Send(flood);
        Send({Create(7, "car"), SetPos(7, 100, 200)});
    });
    EXPECT_EQ(printed, "Warning: Messages for ID=7 dropped: 32 MB already wait for objects\n"
                       "Warning: Messages for ID=500 dropped: 32 MB already wait for objects\n");
    ASSERT_NE(Object(7), nullptr);
    EXPECT_EQ(Object(7)->FindAgent("Early"), nullptr);
    EXPECT_NE(Object(7)->FindAgent("Late"), nullptr);
    EXPECT_EQ(dropped(MessageType::AGENT_INFO), agentsDropped + 2);
    EXPECT_GT(dropped(MessageType::SPECIAL), specialsDropped);
    EXPECT_LE(app_->GetObjectTable().GetWaitingMessages().GetBytes(), std::size_t{32} << 20);
}

} // namespace
