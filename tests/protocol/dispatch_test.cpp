// Frames through the object table: what each writes to the log, what the analyser counts and
// where each record ends up (the pending table messages, or the state of which id, applied to its
// object or waiting for one).
#include "tests/protocol/world_fixture.h"

#include "protocol/hosted_agent.h"
#include "protocol/object_message_state.h"

#include <map>

namespace {

// One step of a case: a frame to enqueue, or one frame's processing.
struct Step {
    // Not explicit, so a plain Frame in a case's step list converts to an enqueue step.
    Step(Frame bytes) : frame(std::move(bytes)) {}

    Frame frame;
    // When set, the step calls Process() and its frame is ignored.
    bool process = false;
};

// The processing step: an empty frame with process set, shared by every case.
const Step kProcess = [] {
    Step step{Frame{}};
    step.process = true;
    return step;
}();

// The checks run once all steps are done, against the whole log, the concatenated output of every
// Process() call, the analyser's counts and what is left waiting.
struct DispatchCase {
    const char* name;
    std::vector<Step> steps;
    std::string log;
    // What the processing probes saw: "table: <line>" for a pending table message,
    // "<id>: <line>" for a message that the state of that id applied to its object.
    std::string destinations;
    // Received counts by type; every other type counts 0.
    std::map<int, std::uint32_t> counts;
    // "<id>: <line>" for each message that waits at the end in the state of an id without an
    // object.
    std::string waiting = "";
};

// Lets gtest show a failing parameter by its name instead of a dump of its bytes.
void PrintTo(const DispatchCase& c, std::ostream* out) {
    *out << c.name;
}

// A one-record CREATE with texture "tex" and radius 10, the values CreateLine prints.
Frame Create(int id, const char* name, const char* type) {
    return Writer(MessageType::CREATE).U16(id).Text(name).Text(type).Text("tex").U16(10).Finish();
}

// Writes a pair count of 0. An unhosted agent's AGENT_INFO waits in its parent's state each time
// it comes. Once the agent has a host, announcing it again there goes nowhere, while announcing it
// at another parent waits in that parent's state.
Frame AgentInfo(const char* name, int type, int parent) {
    return Writer(MessageType::AGENT_INFO).Text(name).U8(type).U16(parent).U16(0).Finish();
}

// REMOVE_AGENT goes to the state of the agent's host. For an unknown agent, or one whose
// AGENT_INFO is still waiting, it goes nowhere.
Frame RemoveAgent(const char* name) {
    return Writer(MessageType::REMOVE_AGENT).Text(name).Finish();
}

// Must match the decoder's line byte for byte, including the fixed texture and radius that Create
// writes.
std::string CreateLine(int id, const char* name, const char* type) {
    return "CREATE(ID=" + std::to_string(id) + ", NAME=\"" + name + "\", TYPE=\"" + type +
           "\", TEXTURE=\"tex\", RADIUS=10);\n";
}

std::string AgentInfoLine(const char* name, int type, int parent) {
    return std::string("AGENT_INFO(NAME=\"") + name + "\", TYPE=" + std::to_string(type) +
           ", PARENT_ID=" + std::to_string(parent) + ");\n";
}

// CREATE, KILL, CONNECTION, VISIBILITY and kind-2 SET_BATCH_INFO become pending table messages.
// Position, info, chart, radius and kind-1 batch messages go to the state of their ID, ACTION to
// its PARENT_ID, and RELATION_INFO_UPDATE and SHOW_REQUEST_IDS to CONT_ID. A message for an id
// without an object waits there, and is applied within the same Process once that id's CREATE is
// pending, as with SETPOS_2D on id 3. Id 7 waits, but id 8 reaches no state, and an AGENT_INFO
// with parent 8 is logged and counted but routed nowhere.
const std::vector<DispatchCase> kCases = {
    {"TwoCreateRecordsWaitInRecordOrder",
     {Writer(MessageType::CREATE)
          .U16(1)
          .Text("Car_1")
          .Text("CAR")
          .Text("tex")
          .U16(10)
          .U16(2)
          .Text("Town")
          .Text("CITY")
          .Text("tex")
          .U16(10)
          .Finish(),
      kProcess},
     CreateLine(1, "Car_1", "CAR") + CreateLine(2, "Town", "CITY"),
     "table: " + CreateLine(1, "Car_1", "CAR") + "table: " + CreateLine(2, "Town", "CITY"),
     {{2, 2}}},
    {"PositionBeforeItsObjectWaitsForTheCreate",
     {Writer(MessageType::SETPOS_2D).U16(3).U16(100).U16(200).U8(64).Finish(),
      Create(3, "Car_3", "CAR"), kProcess},
     "SETPOS_2D(ID=3, X=100, Y=200, ANGLE=64);\n" + CreateLine(3, "Car_3", "CAR"),
     "table: " + CreateLine(3, "Car_3", "CAR") + "3: SETPOS_2D(ID=3, X=100, Y=200, ANGLE=64);\n",
     {{2, 1}, {4, 1}}},
    {"IdNMinusOneIsRoutedAndIdNGoesNowhere",
     {Writer(MessageType::SETRADIUS).U16(7).U16(500).U16(8).U16(600).Finish(), kProcess},
     "SETRADIUS(ID=7, RADIUS=500);\nSETRADIUS(ID=8, RADIUS=600);\n",
     "",
     {{14, 2}},
     "7: SETRADIUS(ID=7, RADIUS=500);\n"},
    {"NewAgentWithoutHostIsForwardedAgainWhileHomeless",
     {AgentInfo("Trader", 1, 4), AgentInfo("Trader", 1, 4), kProcess},
     AgentInfoLine("Trader", 1, 4) + AgentInfoLine("Trader", 1, 4),
     "",
     {{10, 2}},
     "4: " + AgentInfoLine("Trader", 1, 4) + "4: " + AgentInfoLine("Trader", 1, 4)},
    {"KnownAgentAtItsHostGoesNowhere",
     {Create(2, "Car_2", "CAR"), kProcess, AgentInfo("Buyer", 3, 2), AgentInfo("Buyer", 3, 2),
      kProcess},
     CreateLine(2, "Car_2", "CAR") + AgentInfoLine("Buyer", 3, 2) + AgentInfoLine("Buyer", 3, 2),
     "table: " + CreateLine(2, "Car_2", "CAR") + "2: " + AgentInfoLine("Buyer", 3, 2),
     {{2, 1}, {10, 2}}},
    {"KnownAgentAnnouncedAtAnotherObjectIsForwarded",
     {Create(2, "Car_2", "CAR"), kProcess, AgentInfo("Buyer", 3, 2), AgentInfo("Buyer", 3, 5),
      kProcess},
     CreateLine(2, "Car_2", "CAR") + AgentInfoLine("Buyer", 3, 2) + AgentInfoLine("Buyer", 3, 5),
     "table: " + CreateLine(2, "Car_2", "CAR") + "2: " + AgentInfoLine("Buyer", 3, 2),
     {{2, 1}, {10, 2}},
     "5: " + AgentInfoLine("Buyer", 3, 5)},
    {"AgentWithParentOutsideTheTableIsAddedAndGoesNowhere",
     {AgentInfo("Far", 1, 8), kProcess},
     AgentInfoLine("Far", 1, 8),
     "",
     {{10, 1}}},
    {"RemovalOfAnUnknownAgentGoesNowhere",
     {RemoveAgent("Nobody"), kProcess},
     "REMOVE_AGENT(NAME=\"Nobody\");\n",
     "",
     {{11, 1}}},
    {"RemovalGoesToTheStateOfTheAgentsHost",
     {Create(2, "Car_2", "CAR"), kProcess, AgentInfo("Buyer", 3, 2), RemoveAgent("Buyer"),
      kProcess},
     CreateLine(2, "Car_2", "CAR") + AgentInfoLine("Buyer", 3, 2) +
         "REMOVE_AGENT(NAME=\"Buyer\");\n",
     "table: " + CreateLine(2, "Car_2", "CAR") + "2: " + AgentInfoLine("Buyer", 3, 2) +
         "2: REMOVE_AGENT(NAME=\"Buyer\");\n",
     {{2, 1}, {10, 1}, {11, 1}}},
    {"RemovalOfAHomelessAgentGoesNowhere",
     {AgentInfo("Trader", 1, 4), RemoveAgent("Trader"), kProcess},
     AgentInfoLine("Trader", 1, 4) + "REMOVE_AGENT(NAME=\"Trader\");\n",
     "",
     {{10, 1}, {11, 1}},
     "4: " + AgentInfoLine("Trader", 1, 4)},
    {"TypesWithoutDecoderOnlyWriteTheirLine",
     {Frame{0, 2, 0, 0, 0, 7, 7}, Frame{15, 2, 0, 0, 0, 1, 0}, Frame{99, 0, 0, 0, 0}, kProcess},
     "Unknown message type #0\nUnknown message type #15\nUnknown message type #99\n",
     "",
     {}},
    {"BatchOfAnotherTypeBetweenTwoIsCountedButNotLogged",
     {Writer(MessageType::SET_BATCH_INFO)
          .U8(1)
          .U16(5)
          .Text("first")
          .U8(3)
          .Text("skipped")
          .U8(1)
          .U16(6)
          .Text("second")
          .U8(2)
          .U16(100)
          .U16(200)
          .Text("free")
          .Finish(),
      kProcess},
     "SET_BATCH_INFO(TYPE=1, ID=5, X=0, Y=0, STRING=\"first\");\n"
     "SET_BATCH_INFO(TYPE=1, ID=6, X=0, Y=0, STRING=\"second\");\n"
     "SET_BATCH_INFO(TYPE=2, ID=0, X=100, Y=200, STRING=\"free\");\n",
     "table: SET_BATCH_INFO(TYPE=2, ID=0, X=100, Y=200, STRING=\"free\");\n",
     {},
     "5: SET_BATCH_INFO(TYPE=1, ID=5, X=0, Y=0, STRING=\"first\");\n"
     "6: SET_BATCH_INFO(TYPE=1, ID=6, X=0, Y=0, STRING=\"second\");\n"},
    {"MalformedRecordEndsOnlyItsFrame",
     {Writer(MessageType::CREATE)
          .U16(1)
          .Text("Car_1")
          .Text("CAR")
          .Text("tex")
          .U16(10)
          .U16(2)
          .Text("Car_2")
          .Text("CAR")
          .Text("tex")
          .U16(10)
          .U16(3)
          .Bytes({'B', 'r', 'o'}) // a name without its zero byte
          .Finish(),
      Writer(MessageType::SETPOS_2D)
          .U16(1)
          .U16(1)
          .U16(1)
          .U8(1)
          .U16(2)
          .U16(2)
          .U16(2)
          .U8(2)
          .Bytes({3, 0, 9}) // a record cut short
          .Finish(),
      Writer(MessageType::KILL).U16(1).Finish(), kProcess},
     CreateLine(1, "Car_1", "CAR") + CreateLine(2, "Car_2", "CAR") +
         "SETPOS_2D(ID=1, X=1, Y=1, ANGLE=1);\nSETPOS_2D(ID=2, X=2, Y=2, ANGLE=2);\n"
         "KILL(ID=1);\n",
     "table: " + CreateLine(1, "Car_1", "CAR") + "table: " + CreateLine(2, "Car_2", "CAR") +
         "table: KILL(ID=1);\n1: SETPOS_2D(ID=1, X=1, Y=1, ANGLE=1);\n"
         "2: SETPOS_2D(ID=2, X=2, Y=2, ANGLE=2);\n",
     {{2, 2}, {3, 1}, {4, 2}}},
    {"FramesShorterThanTheirHeaderAreDropped",
     {Frame{4, 0, 0}, Frame{}, Frame{2}, Writer(MessageType::SETPOS_2D).Finish(), kProcess},
     "",
     "",
     {}},
    {"TableMessagesWaitForTheNextFrame",
     {Writer(MessageType::KILL).U16(3).Finish(),
      Writer(MessageType::CONNECTION).U8(2).U16(1).U16(3).Finish(),
      Writer(MessageType::VISIBILITY).U16(1).U16(2).U16(3).Finish(), kProcess},
     "KILL(ID=3);\nCONNECTION(TYPE=2, ID1=1, ID2=3);\nVISIBILITY(...);\n",
     "table: KILL(ID=3);\ntable: CONNECTION(TYPE=2, ID1=1, ID2=3);\ntable: VISIBILITY(...);\n",
     {{3, 1}, {7, 1}, {9, 1}}},
    {"ObjectMessagesGoByTheirRouteKey",
     {Writer(MessageType::ACTION).Text("Trader").U16(6).U8(1).Finish(),
      Writer(MessageType::RELATION_INFO_UPDATE).U16(3).Text("Trader").U8(0).Finish(),
      Writer(MessageType::SHOW_REQUEST_IDS).U16(2).U8(1).Text("r1").Finish(),
      Writer(MessageType::SETINFO).U16(1).Text("hello").Finish(),
      Writer(MessageType::SETINFO_FRAME).U16(1).U8(3).Finish(),
      Writer(MessageType::SPECIAL).U16(1).U32(2).U8(1).U8(5).Finish(),
      Writer(MessageType::SETCHART).U16(1).Text("Load").U8(0).Finish(),
      Writer(MessageType::REMOVECHART).U16(1).Text("Old").Finish(),
      Writer(MessageType::SETPOS_3D).U16(1).U16(1).U16(2).U16(3).U8(4).U8(5).U8(6).Finish(),
      Writer(MessageType::SETPOS_3D_EXT).U16(1).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).Finish(),
      kProcess},
     "ACTION(AGENT_NAME=\"Trader\", PARENT_ID=6, TYPE=1);\n"
     "RELATION_INFO_UPDATE(CONT_ID=3, AGENT_NAME=Trader);\n"
     "SHOW_REQUEST_IDS(CONT_ID=2, COUNT=1, ...);\n"
     "SETINFO(ID=1, STRING=\"hello\");\n"
     "SETINFO_FRAME(ID=1, COLOR=3);\n"
     "SPECIAL(ID=1, CMD=1, ...);\n"
     "SETCHART(ID=1, CHART_NAME=\"Load\", BAR_COUNT=0, ...);\n"
     "REMOVECHART(ID=1, CHART_NAME=\"Old\");\n"
     "SETPOS_3D(ID=1, X=1, Y=2, Z=3, ANGLE1=4, ANGLE2=5, ANGLE3=6);\n"
     "SETPOS_3D_EXT(ID=1, X=1, Y=2, Z=3, ANGLE1=4, ANGLE2=5, ANGLE3=6);\n",
     "",
     {{5, 1}, {6, 1}, {8, 1}, {12, 1}, {13, 1}, {16, 1}, {17, 1}, {18, 1}},
     "1: SETINFO(ID=1, STRING=\"hello\");\n"
     "1: SPECIAL(ID=1, CMD=1, ...);\n"
     "1: SETINFO_FRAME(ID=1, COLOR=3);\n"
     "1: SETCHART(ID=1, CHART_NAME=\"Load\", BAR_COUNT=0, ...);\n"
     "1: REMOVECHART(ID=1, CHART_NAME=\"Old\");\n"
     "1: SETPOS_3D(ID=1, X=1, Y=2, Z=3, ANGLE1=4, ANGLE2=5, ANGLE3=6);\n"
     "1: SETPOS_3D_EXT(ID=1, X=1, Y=2, Z=3, ANGLE1=4, ANGLE2=5, ANGLE3=6);\n"
     "2: SHOW_REQUEST_IDS(CONT_ID=2, COUNT=1, ...);\n"
     "3: RELATION_INFO_UPDATE(CONT_ID=3, AGENT_NAME=Trader);\n"
     "6: ACTION(AGENT_NAME=\"Trader\", PARENT_ID=6, TYPE=1);\n"},
};

class DispatchTableTest : public WorldTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTableTest, LogCountsAndDestinations) {
    const DispatchCase& c = GetParam();
    std::string destinations;
    // Only Process() yields destinations; its outputs are appended in step order.
    for (const Step& step : c.steps) {
        if (step.process)
            destinations += Process();
        else
            Enqueue(step.frame);
    }
    // Records before a malformed one in the same frame are still logged, counted and routed, and
    // the next frame is handled normally. Frames shorter than the five-byte header, like {4, 0,
    // 0}, add no line.
    EXPECT_EQ(Log(), c.log);
    // Within one Process, pending table messages come first and messages applied by id states
    // follow, so KILL(ID=1) precedes both SETPOS_2D lines in the malformed case.
    EXPECT_EQ(destinations, c.destinations);
    // Ids are listed in ascending order. Within id 1 the state keeps its own order, which puts
    // SPECIAL before SETINFO_FRAME even though they were enqueued the other way round.
    EXPECT_EQ(Waiting(), c.waiting);
    // Unknown types 0, 15 and 99 count nothing, and the SET_BATCH_INFO case expects every type in
    // 1..kTypeCount to read 0.
    for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type) {
        // Types absent from the map must read 0.
        const auto expected = c.counts.count(type) ? c.counts.at(type) : 0u;
        EXPECT_EQ(g_comAnalyzer.GetReceived(type), expected) << "type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, DispatchTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
