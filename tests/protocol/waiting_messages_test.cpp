// The budget of the list messages that wait for ids without an object: which ones it keeps, which
// go past it and what is said when they go, for each list kind and spread over a whole table; and
// what it counts a message at.
#include "tests/protocol/allocation_counter.h"
#include "tests/protocol/console_capture.h"
#include "tests/protocol/frame_decoder.h"
#include "tests/protocol/world_fixture.h"

#include "protocol/log_line.h"
#include "protocol/message_codec.h"
#include "protocol/message_footprint.h"
#include "protocol/message_header.h"
#include "protocol/object_message_state.h"
#include "protocol/waiting_messages.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBudgetMegabytes = 1;
constexpr std::size_t kBudget = std::size_t{1} << 20;
// What each message of the tests carries: a text or argument bytes of about a kilobyte.
constexpr std::size_t kPayload = 1000;

// A text of the payload's length that begins with the number.
std::string Numbered(int number) {
    std::string text = std::to_string(number) + "-";
    text.resize(kPayload, 'x');
    return text;
}

struct ListKind {
    const char* name;
    MessageType type;
    // A record of the kind for the id whose log line shows the number (a SPECIAL's only modulo
    // 256, as its command).
    Frame (*record)(int id, int number);
};

void PrintTo(const ListKind& kind, std::ostream* out) {
    *out << kind.name;
}

const ListKind kListKinds[] = {
    {"Special", MessageType::SPECIAL,
     [](int id, int number) {
         return Writer(MessageType::SPECIAL)
             .U16(id)
             .U32(kPayload + 1)
             .U8(number % 256)
             .Bytes(std::vector<std::uint8_t>(kPayload, 7))
             .Finish();
     }},
    {"AgentInfo", MessageType::AGENT_INFO,
     [](int id, int number) {
         return Writer(MessageType::AGENT_INFO)
             .Text(Numbered(number))
             .U8(1)
             .U16(id)
             .U16(0)
             .Finish();
     }},
    {"RemoveAgent", MessageType::REMOVE_AGENT,
     [](int, int number) {
         return Writer(MessageType::REMOVE_AGENT).Text(Numbered(number)).Finish();
     }},
    {"SetChart", MessageType::SETCHART,
     [](int id, int number) {
         return Writer(MessageType::SETCHART).U16(id).Text(Numbered(number)).U8(0).Finish();
     }},
    {"RemoveChart", MessageType::REMOVECHART,
     [](int id, int number) {
         return Writer(MessageType::REMOVECHART).U16(id).Text(Numbered(number)).Finish();
     }},
};

std::unique_ptr<Message> MessageOf(const Frame& frame) {
    DecodedFrame decoded = DecodeFrame(frame);
    return std::move(decoded.records.at(0).message);
}

class ListKindTest : public WorldTest, public ::testing::WithParamInterface<ListKind> {
protected:
    // Files a new message of the kind in the state as the table files a frame's, its counts
    // added at once.
    void File(ObjectMessageState& state, int count) {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<Message> message =
                MessageOf(GetParam().record(state.GetId(), number_++));
            filed_.emplace_back(state.GetId(),
                                std::to_string(state.GetId()) + ": " + FormatLogLine(*message));
            ComAnalyzer::FrameCounts counts;
            state.Store(PooledMessage<Message>(message.release()), counts);
            g_comAnalyzer.Add(counts);
        }
    }
    // The lines of the newest messages filed for the id, as the probe writes them, in order.
    std::string Newest(int id, std::size_t count) const {
        std::vector<std::string> lines;
        for (const auto& [filedId, line] : filed_)
            if (filedId == id)
                lines.push_back(line);
        std::string newest;
        for (std::size_t i = lines.size() - count; i < lines.size(); ++i)
            newest += lines[i];
        return newest;
    }
    std::uint32_t Dropped() const {
        return g_comAnalyzer.GetDropped(static_cast<int>(GetParam().type));
    }

    int number_ = 0;
    std::vector<std::pair<int, std::string>> filed_;
};

const std::string kLineOf3 = "Warning: Messages for ID=3 dropped: 1 MB already wait for objects\n";
const std::string kLineOf5 = "Warning: Messages for ID=5 dropped: 1 MB already wait for objects\n";

TEST_P(ListKindTest, PastTheBudgetTheOldestOfAnyIdGoAndEachIdIsToldOnceUntilItsObjectComes) {
    WaitingMessages waiting(kBudgetMegabytes);
    ObjectMessageState first(3, nullptr, waiting);
    ObjectMessageState second(5, nullptr, waiting);
    const ConsoleCapture console;

    // About 1.2 MB: 300 messages for id 3, then 800 for id 5, whose own are newer than all of them.
    File(first, 300);
    File(second, 800);
    const std::uint32_t droppedOf3 = Dropped();
    ASSERT_GT(droppedOf3, 0u);
    ASSERT_LT(droppedOf3, 300u) << "only messages of id 3 go";
    EXPECT_LE(waiting.GetBytes(), kBudget);
    EXPECT_GE((1100 - droppedOf3) * kPayload, kBudget * 8 / 10) << "what is kept fills the budget";
    EXPECT_EQ(console.Text(), kLineOf3);

    // Its object takes the rest of id 3, which waits no more: nearly as many new messages of id 5
    // then fit in beside the others (the queue's growth may take the rest), and the object gets
    // all of its own, in order of arrival.
    StandInObject object("Car", 3);
    first.SetObject(&object);
    const std::uint32_t keptOf3 = 300 - droppedOf3;
    ASSERT_GT(keptOf3, 40u);
    File(second, static_cast<int>(keptOf3 - 40));
    EXPECT_EQ(Dropped(), droppedOf3);
    EXPECT_EQ(ApplyProbe(first, 3), Newest(3, keptOf3));

    // Without an object again, id 3 waits anew: all of id 5 goes first, then the oldest of id 3,
    // whose drop is told again.
    first.SetObject(nullptr);
    File(first, 1000);
    const std::uint32_t droppedAfter = Dropped() - droppedOf3 - (800 + keptOf3 - 40);
    ASSERT_GT(droppedAfter, 0u);
    EXPECT_LE(waiting.GetBytes(), kBudget);
    EXPECT_EQ(console.Text(), kLineOf3 + kLineOf5 + kLineOf3);
    EXPECT_EQ(ApplyProbe(second, 5), "");
    EXPECT_EQ(ApplyProbe(first, 3), Newest(3, 1000 - droppedAfter));
    for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type) {
        if (type != static_cast<int>(GetParam().type)) {
            EXPECT_EQ(g_comAnalyzer.GetDropped(type), 0u) << type;
        }
    }
}

TEST_P(ListKindTest, WhatAnObjectLosesBeforeItsFrameWaitsForTheNextOne) {
    WaitingMessages waiting(kBudgetMegabytes);
    StandInObject object("Car", 3);
    ObjectMessageState bound(3, &object, waiting);
    ObjectMessageState other(5, nullptr, waiting);
    File(bound, 500);
    EXPECT_EQ(waiting.GetBytes(), 0u) << "messages for an object do not wait";
    bound.SetObject(nullptr);
    const ConsoleCapture console;
    File(other, 700);
    EXPECT_EQ(console.Text(), kLineOf3);
    EXPECT_LE(waiting.GetBytes(), kBudget);
    EXPECT_EQ(ApplyProbe(bound, 3), Newest(3, 500 - Dropped()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListKindTest, ::testing::ValuesIn(kListKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class WaitingSpreadTest : public WorldTest {
protected:
    static constexpr int kIds = 1000;

    void SetUp() override {
        WorldTest::SetUp();
        table_.reset();
        UseConfig("MAX_OBJECT_COUNT=" + std::to_string(kIds) + "\n");
        table_ = std::make_unique<ObjectTable>(kBudgetMegabytes);
    }
};

TEST_F(WaitingSpreadTest, OverEveryIdOfTheTableTheNewestAreKeptAndEachIdIsToldOnce) {
    // 3,000 SPECIALs of a kilobyte, to the ids in turn, 100 to a frame; each record's command is
    // the round of the ids it belongs to.
    std::vector<std::pair<int, std::string>> sent;
    const ConsoleCapture console;
    for (int n = 0; n < 3 * kIds;) {
        FrameWriter writer = Writer(MessageType::SPECIAL);
        for (int k = 0; k < 100; ++k, ++n)
            writer.U16(n % kIds)
                .U32(kPayload + 1)
                .U8(n / kIds)
                .Bytes(std::vector<std::uint8_t>(kPayload, 7));
        const Frame frame = writer.Finish();
        for (const DecodedFrame::Record& record : DecodeFrame(frame).records) {
            const auto& special = static_cast<const SpecialMessage&>(*record.message);
            sent.emplace_back(special.id,
                              std::to_string(special.id) + ": " + FormatLogLine(*record.message));
        }
        Enqueue(frame);
    }
    ASSERT_EQ(sent.size(), 3u * kIds);

    const auto kept = static_cast<std::size_t>(table_->GetMessagesInUse());
    EXPECT_LE(table_->GetWaitingMessages().GetBytes(), kBudget);
    EXPECT_LE(kept * kPayload, kBudget);
    EXPECT_GE(kept * kPayload, kBudget * 8 / 10) << "what is kept fills the budget";
    EXPECT_EQ(g_comAnalyzer.GetDropped(static_cast<int>(MessageType::SPECIAL)), sent.size() - kept);
    EXPECT_EQ(console.Count("Warning: Messages for ID="), kIds);
    for (int id = 0; id < kIds; ++id)
        EXPECT_EQ(console.Count("Warning: Messages for ID=" + std::to_string(id) +
                                " dropped: 1 MB already wait for objects\n"),
                  1)
            << id;

    // The probes write every id's messages, id after id.
    std::vector<std::string> newest(kIds);
    for (std::size_t i = sent.size() - kept; i < sent.size(); ++i)
        newest[static_cast<std::size_t>(sent[i].first)] += sent[i].second;
    std::string expected;
    for (const std::string& lines : newest)
        expected += lines;
    EXPECT_EQ(Process(), expected);
}

// The budget is honest: a message counts at least what it takes of the heap (each block with the
// heap's header of 8 bytes), and not much more.
TEST(MessageFootprint, CoversWhatADecodedMessageHoldsOnTheHeap) {
    const std::string longText(300, 'n');
    const std::vector<std::pair<const char*, Frame>> cases = {
        {"special without arguments", Writer(MessageType::SPECIAL).U16(1).U32(1).U8(2).Finish()},
        {"special of 3,000 bytes", Writer(MessageType::SPECIAL)
                                       .U16(1)
                                       .U32(3001)
                                       .U8(2)
                                       .Bytes(std::vector<std::uint8_t>(3000, 1))
                                       .Finish()},
        {"agent of a short name",
         Writer(MessageType::AGENT_INFO).Text("Driver").U8(1).U16(1).U16(0).Finish()},
        {"agent of a long name, its pairs skipped", Writer(MessageType::AGENT_INFO)
                                                        .Text(longText)
                                                        .U8(1)
                                                        .U16(1)
                                                        .U16(1)
                                                        .Text(longText)
                                                        .Text(longText)
                                                        .Finish()},
        {"removal of a long name", Writer(MessageType::REMOVE_AGENT).Text(longText).Finish()},
        {"chart of bars and squares", Writer(MessageType::SETCHART)
                                          .U16(1)
                                          .Text(longText)
                                          .U8(3)
                                          .U8(1)
                                          .Text(longText)
                                          .U8(2)
                                          .U8(50)
                                          .U8(2)
                                          .Text("squares of long names")
                                          .U8(3)
                                          .Text(longText)
                                          .U8(1)
                                          .Text(longText)
                                          .U8(2)
                                          .Text("s")
                                          .U8(3)
                                          .U8(7)
                                          .Finish()},
        {"chart removal of a long name",
         Writer(MessageType::REMOVECHART).U16(1).Text(longText).Finish()},
    };
    for (const auto& [what, frame] : cases) {
        SCOPED_TRACE(what);
        const std::vector<std::uint8_t> payload(frame.begin() + MessageHeader::kSize, frame.end());
        const auto decode = MessageCodec::FindDecoder(frame[0]);
        const std::ptrdiff_t bytesBefore = LiveBytes();
        const std::ptrdiff_t blocksBefore = LiveAllocations();
        const DecodeResult result = decode(payload.data(), payload.size());
        ASSERT_NE(result.message, nullptr);
        const auto blocks = static_cast<std::size_t>(LiveAllocations() - blocksBefore);
        const auto held = static_cast<std::size_t>(LiveBytes() - bytesBefore) + 8 * blocks;
        const std::size_t footprint = MessageFootprint(*result.message);
        EXPECT_GE(footprint, held);
        EXPECT_LE(footprint, held + 32 * blocks);
    }
}

} // namespace
