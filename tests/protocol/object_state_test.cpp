// What an object state keeps of two messages of one kind that arrive between two frames, what the
// analyser counts as dropped, and what waits in the budget while there is no object.
#include "tests/protocol/frame_decoder.h"
#include "tests/protocol/world_fixture.h"

#include "protocol/log_line.h"
#include "protocol/message_footprint.h"
#include "protocol/object_message_state.h"
#include "protocol/table_messages.h"

namespace {

struct StoreCase {
    const char* name;
    Frame twoRecords; // a frame of two records of the kind, first then second
    bool keepsBoth;   // a list kind; otherwise only the second is kept
    int droppedType;  // the analyser's type whose dropped count rises by 1, or 0
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

// Files a message made with new as the table files a frame's, its counts added at once.
void Store(ObjectMessageState& state, std::unique_ptr<Message> message) {
    ComAnalyzer::FrameCounts counts;
    state.Store(PooledMessage<Message>(message.release()), counts);
    g_comAnalyzer.Add(counts);
}

const std::vector<StoreCase> kStoreCases = {
    {"SetPos2D",
     Writer(MessageType::SETPOS_2D).U16(1).U16(1).U16(1).U8(1).U16(1).U16(2).U16(2).U8(2).Finish(),
     false, 4},
    {"SetPos3D",
     Writer(MessageType::SETPOS_3D)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U8(1)
         .U8(1)
         .U8(1)
         .U16(1)
         .U16(2)
         .U16(2)
         .U16(2)
         .U8(2)
         .U8(2)
         .U8(2)
         .Finish(),
     false, 5},
    {"SetInfo", Writer(MessageType::SETINFO).U16(1).Text("a").U16(1).Text("b").Finish(), false, 6},
    {"Special",
     Writer(MessageType::SPECIAL).U16(1).U32(2).U8(2).U8(10).U16(1).U32(2).U8(2).U8(20).Finish(),
     true, 0},
    {"AgentInfo",
     Writer(MessageType::AGENT_INFO)
         .Text("a")
         .U8(1)
         .U16(1)
         .U16(0)
         .Text("b")
         .U8(1)
         .U16(1)
         .U16(0)
         .Finish(),
     true, 0},
    {"RemoveAgent", Writer(MessageType::REMOVE_AGENT).Text("a").Text("b").Finish(), true, 0},
    {"SetInfoFrame", Writer(MessageType::SETINFO_FRAME).U16(1).U8(1).U16(1).U8(2).Finish(), false,
     0},
    {"Action", Writer(MessageType::ACTION).Text("a").U16(1).U8(1).Text("b").U16(1).U8(2).Finish(),
     false, 13},
    {"SetRadius", Writer(MessageType::SETRADIUS).U16(1).U16(1).U16(1).U16(2).Finish(), false, 14},
    {"SetChart",
     Writer(MessageType::SETCHART).U16(1).Text("a").U8(0).U16(1).Text("b").U8(0).Finish(), true, 0},
    {"RemoveChart", Writer(MessageType::REMOVECHART).U16(1).Text("a").U16(1).Text("b").Finish(),
     true, 0},
    {"SetPos3DExt",
     Writer(MessageType::SETPOS_3D_EXT)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(1)
         .U16(2)
         .U16(2)
         .U16(2)
         .U16(2)
         .U16(2)
         .U16(2)
         .Finish(),
     false, 18},
    // Beyond the analyser's 18 types: replaced without a count.
    {"RelationInfoUpdate",
     Writer(MessageType::RELATION_INFO_UPDATE)
         .U16(1)
         .Text("a")
         .U8(0)
         .U16(1)
         .Text("b")
         .U8(0)
         .Finish(),
     false, 0},
    {"SetBatchInfo",
     Writer(MessageType::SET_BATCH_INFO).U8(1).U16(1).Text("a").U8(1).U16(1).Text("b").Finish(),
     false, 0},
    {"ShowRequestIds",
     Writer(MessageType::SHOW_REQUEST_IDS).U16(1).U8(1).Text("a").U16(1).U8(1).Text("b").Finish(),
     false, 0},
};

class StoreTest : public WorldTest, public ::testing::WithParamInterface<StoreCase> {};

// With an object the messages wait for the next frame; without one they wait for an object, the
// ones kept counted in the budget, and apply once it comes.
TEST_P(StoreTest, SlotsKeepTheNewestAndListsKeepAll) {
    const StoreCase& c = GetParam();
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "with an object" : "without an object");
        g_comAnalyzer.ResetCounters();
        DecodedFrame decoded = DecodeFrame(c.twoRecords);
        ASSERT_EQ(decoded.records.size(), 2u);
        const Message& older = *decoded.records[0].message;
        const Message& newer = *decoded.records[1].message;
        const std::string first = "1: " + FormatLogLine(older);
        const std::string second = "1: " + FormatLogLine(newer);
        const std::string kept = c.keepsBoth ? first + second : second;
        const std::size_t keptBytes =
            WaitingFootprint(newer) + (c.keepsBoth ? WaitingFootprint(older) : 0);

        WaitingMessages waiting;
        StandInObject object("Car_1", 1);
        ObjectMessageState state(1, bound ? &object : nullptr, waiting);
        Store(state, std::move(decoded.records[0].message));
        Store(state, std::move(decoded.records[1].message));

        for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type)
            EXPECT_EQ(g_comAnalyzer.GetDropped(type), type == c.droppedType ? 1u : 0u) << type;
        EXPECT_EQ(HeldProbe(state), kept);
        if (!bound) {
            EXPECT_EQ(waiting.GetBytes(), keptBytes);
            EXPECT_EQ(waiting.GetCount(), c.keepsBoth ? 2u : 1u);
            EXPECT_EQ(ApplyProbe(state, 1), "") << "nothing applies without an object";
            state.SetObject(&object);
        }
        EXPECT_EQ(waiting.GetCount(), 0u);
        EXPECT_EQ(ApplyProbe(state, 1), kept);
        EXPECT_EQ(ApplyProbe(state, 1), "") << "applying empties the state";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ObjectStateTest = WorldTest;

// Run under the leak checker: what has no place in a state goes at once.
TEST_F(ObjectStateTest, KindsWithoutAPlaceAreDeletedAtOnce) {
    WaitingMessages waiting;
    ObjectMessageState state(1, nullptr, waiting);
    Store(state, std::make_unique<CreateMessage>());
    Store(state, std::make_unique<ResetMessage>());
    Store(state, nullptr);
    EXPECT_EQ(ApplyProbe(state, 1), "");
}

TEST_F(ObjectStateTest, BindingAnObjectHidesIt) {
    StandInObject object("Car_1", 1);
    WaitingMessages waiting;
    ObjectMessageState state(1, &object, waiting);
    EXPECT_TRUE(object.hidden);
    EXPECT_EQ(state.GetObject(), &object);

    StandInObject other("Car_2", 2);
    state.SetObject(&other);
    EXPECT_TRUE(other.hidden);
    state.SetObject(nullptr);
    EXPECT_EQ(state.GetObject(), nullptr);
}

} // namespace
