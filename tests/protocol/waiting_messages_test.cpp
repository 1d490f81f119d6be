// The budget of everything that waits for ids without an object: which messages it keeps, which
// go past it and what is said when they go, for each kind and spread over a whole table; the
// agent records without a host in the same budget; and what it counts a message and a record at.
#include "tests/protocol/allocation_counter.h"
#include "tests/protocol/console_capture.h"
#include "tests/protocol/frame_decoder.h"
#include "tests/protocol/world_fixture.h"

#include "protocol/hosted_agent.h"
#include "protocol/log_line.h"
#include "protocol/message_codec.h"
#include "protocol/message_footprint.h"
#include "protocol/message_header.h"
#include "protocol/object_message_state.h"
#include "protocol/table_messages.h"
#include "protocol/waiting_messages.h"

#include <mutex>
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

struct Kind {
    const char* name;
    MessageType type;
    // A list kind, of which a state keeps every message; otherwise a slot kind, of which it keeps
    // the newest.
    bool list;
    // A record of the kind for the id whose log line shows the number (a SPECIAL's only modulo
    // 256, as its command; a fixed-size record's only modulo 65536, or 256 for a frame colour).
    // Those of a kind that carry a text carry the payload.
    Frame (*record)(int id, int number);
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

const Kind kKinds[] = {
    {"Special", MessageType::SPECIAL, true,
     [](int id, int number) {
         return Writer(MessageType::SPECIAL)
             .U16(id)
             .U32(kPayload + 1)
             .U8(number % 256)
             .Bytes(std::vector<std::uint8_t>(kPayload, 7))
             .Finish();
     }},
    {"AgentInfo", MessageType::AGENT_INFO, true,
     [](int id, int number) {
         return Writer(MessageType::AGENT_INFO)
             .Text(Numbered(number))
             .U8(1)
             .U16(id)
             .U16(0)
             .Finish();
     }},
    {"RemoveAgent", MessageType::REMOVE_AGENT, true,
     [](int, int number) {
         return Writer(MessageType::REMOVE_AGENT).Text(Numbered(number)).Finish();
     }},
    {"SetChart", MessageType::SETCHART, true,
     [](int id, int number) {
         return Writer(MessageType::SETCHART).U16(id).Text(Numbered(number)).U8(0).Finish();
     }},
    {"RemoveChart", MessageType::REMOVECHART, true,
     [](int id, int number) {
         return Writer(MessageType::REMOVECHART).U16(id).Text(Numbered(number)).Finish();
     }},
    {"SetPos2D", MessageType::SETPOS_2D, false,
     [](int id, int number) {
         return Writer(MessageType::SETPOS_2D).U16(id).U16(number).U16(2).U8(3).Finish();
     }},
    {"SetPos3D", MessageType::SETPOS_3D, false,
     [](int id, int number) {
         return Writer(MessageType::SETPOS_3D)
             .U16(id)
             .U16(number)
             .U16(2)
             .U16(3)
             .U8(4)
             .U8(5)
             .U8(6)
             .Finish();
     }},
    {"SetInfo", MessageType::SETINFO, false,
     [](int id, int number) {
         return Writer(MessageType::SETINFO).U16(id).Text(Numbered(number)).Finish();
     }},
    {"SetInfoFrame", MessageType::SETINFO_FRAME, false,
     [](int id, int number) {
         return Writer(MessageType::SETINFO_FRAME).U16(id).U8(number % 256).Finish();
     }},
    {"Action", MessageType::ACTION, false,
     [](int id, int number) {
         return Writer(MessageType::ACTION).Text(Numbered(number)).U16(id).U8(1).Finish();
     }},
    {"SetRadius", MessageType::SETRADIUS, false,
     [](int id, int number) {
         return Writer(MessageType::SETRADIUS).U16(id).U16(number).Finish();
     }},
    {"SetPos3DExt", MessageType::SETPOS_3D_EXT, false,
     [](int id, int number) {
         return Writer(MessageType::SETPOS_3D_EXT)
             .U16(id)
             .U16(number)
             .U16(2)
             .U16(3)
             .U16(4)
             .U16(5)
             .U16(6)
             .Finish();
     }},
    {"RelationInfoUpdate", MessageType::RELATION_INFO_UPDATE, false,
     [](int id, int number) {
         return Writer(MessageType::RELATION_INFO_UPDATE)
             .U16(id)
             .Text(Numbered(number))
             .U8(0)
             .Finish();
     }},
    {"SetBatchInfo", MessageType::SET_BATCH_INFO, false,
     [](int id, int number) {
         return Writer(MessageType::SET_BATCH_INFO).U8(1).U16(id).Text(Numbered(number)).Finish();
     }},
    {"ShowRequestIds", MessageType::SHOW_REQUEST_IDS, false,
     [](int id, int number) {
         return Writer(MessageType::SHOW_REQUEST_IDS).U16(id).U8(1).Text(Numbered(number)).Finish();
     }},
};

std::vector<Kind> ListKinds() {
    std::vector<Kind> lists;
    for (const Kind& kind : kKinds)
        if (kind.list)
            lists.push_back(kind);
    return lists;
}

// Counts in the analyser as dropped for the type; beyond its 18 types nothing shows.
std::uint32_t AnalyserDropped(MessageType type) {
    return g_comAnalyzer.GetDropped(static_cast<int>(type));
}

std::string WarningOf(int id) {
    return "Warning: Messages for ID=" + std::to_string(id) +
           " dropped: 1 MB already wait for objects\n";
}

std::unique_ptr<Message> MessageOf(const Frame& frame) {
    DecodedFrame decoded = DecodeFrame(frame);
    return std::move(decoded.records.at(0).message);
}

class ListKindTest : public WorldTest, public ::testing::WithParamInterface<Kind> {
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

    // Its object takes the rest of id 3, which waits no more: as many new messages of id 5 then
    // fit in beside the others, and the object gets all of its own, in order of arrival.
    StandInObject object("Car", 3);
    first.SetObject(&object);
    const std::uint32_t keptOf3 = 300 - droppedOf3;
    File(second, static_cast<int>(keptOf3));
    EXPECT_EQ(Dropped(), droppedOf3);
    EXPECT_EQ(ApplyProbe(first, 3), Newest(3, keptOf3));

    // Without an object again, id 3 waits anew: all of id 5 goes first, then the oldest of id 3,
    // whose drop is told again.
    first.SetObject(nullptr);
    File(first, 1000);
    const std::uint32_t droppedAfter = Dropped() - droppedOf3 - (800 + keptOf3);
    ASSERT_GT(droppedAfter, 0u);
    EXPECT_LE(waiting.GetBytes(), kBudget);
    EXPECT_EQ(console.Text(), kLineOf3 + kLineOf5 + kLineOf3);
    EXPECT_EQ(HeldProbe(second), "");
    EXPECT_EQ(HeldProbe(first), Newest(3, 1000 - droppedAfter));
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
    EXPECT_EQ(HeldProbe(bound), Newest(3, 500 - Dropped()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListKindTest, ::testing::ValuesIn(ListKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

class KindTest : public WorldTest, public ::testing::WithParamInterface<Kind> {};

// One message of the kind for each of many ids without an object, a quarter more than the budget
// holds: the oldest go first, whichever id they wait for, each counted as dropped for the kind and
// told once for its id; those kept fill the budget, and an object takes its own out of it.
TEST_P(KindTest, SpreadOverIdsTheOldestGoFirstEachToldForItsId) {
    const Kind& kind = GetParam();
    WaitingMessages waiting(kBudgetMegabytes);
    // Every message of the test holds as much as this one.
    const std::size_t footprint = WaitingFootprint(*MessageOf(kind.record(0, 0)));
    const int ids = static_cast<int>(kBudget / footprint * 5 / 4);
    ASSERT_LT(ids, 65536);
    std::vector<std::unique_ptr<ObjectMessageState>> states;
    std::vector<std::string> lines;
    const ConsoleCapture console;
    for (int id = 0; id < ids; ++id) {
        states.push_back(std::make_unique<ObjectMessageState>(id, nullptr, waiting));
        std::unique_ptr<Message> message = MessageOf(kind.record(id, id));
        lines.push_back(std::to_string(id) + ": " + FormatLogLine(*message));
        ComAnalyzer::FrameCounts counts;
        states.back()->Store(PooledMessage<Message>(message.release()), counts);
        g_comAnalyzer.Add(counts);
    }

    int dropped = 0;
    while (dropped < ids && HeldProbe(*states[static_cast<std::size_t>(dropped)]).empty())
        ++dropped;
    ASSERT_GT(dropped, 0);
    std::string told;
    for (int id = 0; id < ids; ++id) {
        const auto at = static_cast<std::size_t>(id);
        EXPECT_EQ(HeldProbe(*states[at]), id < dropped ? "" : lines[at]) << id;
        if (id < dropped)
            told += WarningOf(id);
    }
    EXPECT_EQ(console.Text(), told);
    const bool counted = static_cast<int>(kind.type) <= ComAnalyzer::kTypeCount;
    EXPECT_EQ(AnalyserDropped(kind.type), counted ? static_cast<std::uint32_t>(dropped) : 0u);
    EXPECT_EQ(waiting.GetCount(), static_cast<std::size_t>(ids - dropped));
    EXPECT_EQ(waiting.GetBytes(), (ids - dropped) * footprint);
    EXPECT_GT(waiting.GetBytes() + footprint, kBudget) << "what is kept fills the budget";

    StandInObject object("Car", ids - 1);
    states.back()->SetObject(&object);
    EXPECT_EQ(waiting.GetBytes(), (ids - dropped - 1) * footprint);
    EXPECT_EQ(ApplyProbe(*states.back(), ids - 1), lines.back());
}

// What an object had not applied when it goes waits for the next one, in the budget.
TEST_P(KindTest, WhatAnObjectLosesBeforeItsFrameWaitsForTheNextOne) {
    const Kind& kind = GetParam();
    WaitingMessages waiting(kBudgetMegabytes);
    StandInObject object("Car", 3);
    ObjectMessageState state(3, &object, waiting);
    std::unique_ptr<Message> message = MessageOf(kind.record(3, 1));
    const std::string line = "3: " + FormatLogLine(*message);
    const std::size_t footprint = WaitingFootprint(*message);
    ComAnalyzer::FrameCounts counts;
    state.Store(PooledMessage<Message>(message.release()), counts);
    EXPECT_EQ(waiting.GetCount(), 0u) << "a message for an object does not wait";
    state.SetObject(nullptr);
    EXPECT_EQ(waiting.GetCount(), 1u);
    EXPECT_EQ(waiting.GetBytes(), footprint);
    EXPECT_EQ(HeldProbe(state), line);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::ValuesIn(kKinds),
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

    // Every id keeps its newest messages, in order of arrival.
    std::vector<std::string> newest(kIds);
    for (std::size_t i = sent.size() - kept; i < sent.size(); ++i)
        newest[static_cast<std::size_t>(sent[i].first)] += sent[i].second;
    std::string expected;
    for (const std::string& lines : newest)
        expected += lines;
    EXPECT_EQ(Process(), "") << "no id has an object";
    EXPECT_EQ(Waiting(), expected);
}

// Records of a fixed size, read over the message pending for their id in place, keep the budget
// as strictly as the others: room is made before one joins, the oldest go first.
using FixedSizeTest = WorldTest;

TEST_F(FixedSizeTest, RecordsReadInPlaceKeepTheBudgetToo) {
    MessagePool pool;
    WaitingMessages waiting(kBudgetMegabytes);
    const std::size_t footprint = WaitingFootprint(SetPos2DMessage());
    const int ids = static_cast<int>(kBudget / footprint * 5 / 4);
    std::vector<std::unique_ptr<ObjectMessageState>> states;
    const ConsoleCapture console;
    // First, for another id, a command of a size that leaves what waits half a position short
    // of a whole number of positions, so that room made too small for one would show.
    std::unique_ptr<Message> odd;
    for (std::size_t bytes = 1; !odd || WaitingFootprint(*odd) % footprint != footprint / 2;
         ++bytes)
        odd = MessageOf(Writer(MessageType::SPECIAL)
                            .U16(ids)
                            .U32(bytes + 1)
                            .U8(1)
                            .Bytes(std::vector<std::uint8_t>(bytes, 7))
                            .Finish());
    ObjectMessageState oddState(ids, nullptr, waiting);
    ComAnalyzer::FrameCounts oddCounts;
    oddState.Store(PooledMessage<Message>(odd.release()), oddCounts);
    for (int id = 0; id < ids; ++id) {
        states.push_back(std::make_unique<ObjectMessageState>(id, nullptr, waiting));
        // Twice, as a newer record comes for the same id: the second is read over the first.
        for (int x = 1; x <= 2; ++x) {
            ComAnalyzer::FrameCounts counts;
            SetPos2DMessage& position = states.back()->Overwrite<SetPos2DMessage>(pool, counts);
            position.id = static_cast<std::uint16_t>(id);
            position.x = static_cast<std::uint16_t>(x);
            g_comAnalyzer.Add(counts);
            ASSERT_LE(waiting.GetBytes(), kBudget) << id;
        }
    }
    const std::size_t kept = waiting.GetCount();
    EXPECT_EQ(waiting.GetBytes(), kept * footprint);
    EXPECT_GT((kept + 1) * footprint, kBudget) << "what is kept fills the budget";
    EXPECT_EQ(AnalyserDropped(MessageType::SETPOS_2D), ids + (ids - kept))
        << "each first one replaced, then the oldest";
    EXPECT_EQ(console.Count("Warning: Messages for ID="), static_cast<int>(ids - kept) + 1);
    EXPECT_EQ(HeldProbe(oddState), "") << "the oldest went first";
    for (int id = 0; id < ids; ++id) {
        const bool newest = static_cast<std::size_t>(id) >= ids - kept;
        EXPECT_EQ(HeldProbe(*states[static_cast<std::size_t>(id)]),
                  newest ? std::to_string(id) + ": SETPOS_2D(ID=" + std::to_string(id) +
                               ", X=2, Y=0, ANGLE=0);\n"
                         : "")
            << id;
    }
}

// The agent records without a host wait beside the messages: one made for an announcement whose
// parent has no object, and one that a released object leaves behind; past the budget the oldest
// of all go, the records counted as dropped announcements.
TEST_F(WaitingSpreadTest, AgentRecordsWithoutAHostWaitBesideTheMessagesAndTheOldestGoFirst) {
    const auto announce = [](const std::vector<std::string>& names, int parent) {
        FrameWriter writer = Writer(MessageType::AGENT_INFO);
        for (const std::string& name : names)
            writer.Text(name).U8(1).U16(parent).U16(0);
        return writer.Finish();
    };
    const WaitingMessages& waiting = table_->GetWaitingMessages();
    Enqueue(Writer(MessageType::CREATE).U16(2).Text("Car").Text("CAR").Text("tex").U16(0).Finish());
    Process();
    Enqueue({announce({"Hosted"}, 2), announce({"Early"}, 4)});
    HostedAgent* hosted = world_.agents.Find("Hosted");
    ASSERT_NE(hosted, nullptr);
    EXPECT_FALSE(hosted->IsWaiting()) << "its host has an object";
    ASSERT_NE(world_.agents.Find("Early"), nullptr);
    EXPECT_TRUE(world_.agents.Find("Early")->IsWaiting());
    EXPECT_EQ(waiting.GetCount(), 2u) << "the record and its announcement, waiting at id 4";

    // The object goes, as a kill takes it, before any frame applied the announcement: what it
    // had not applied waits again, and the record it leaves without a host waits too.
    DisplayedObject* car = table_->GetObject(2);
    table_->DropObject(car);
    car->Release();
    EXPECT_EQ(hosted->GetHost(), nullptr);
    EXPECT_TRUE(hosted->IsWaiting());
    EXPECT_EQ(waiting.GetCount(), 4u);

    // 600 new agents of a kilobyte's name for id 5, which has no object either.
    std::vector<std::string> names;
    const ConsoleCapture console;
    for (int frame = 0; frame < 6; ++frame) {
        std::vector<std::string> batch;
        for (int k = 0; k < 100; ++k)
            batch.push_back(Numbered(frame * 100 + k));
        names.insert(names.end(), batch.begin(), batch.end());
        Enqueue(announce(batch, 5));
    }
    EXPECT_LE(waiting.GetBytes(), kBudget);
    const std::size_t filed = 4 + 2 * names.size();
    EXPECT_EQ(AnalyserDropped(MessageType::AGENT_INFO), filed - waiting.GetCount());
    EXPECT_EQ(console.Text(), WarningOf(4) + WarningOf(2) + WarningOf(5));
    EXPECT_EQ(world_.agents.Find("Early"), nullptr);
    EXPECT_EQ(world_.agents.Find("Hosted"), nullptr);
    EXPECT_EQ(Waiting().find("Early"), std::string::npos);
    EXPECT_EQ(Waiting().find("Hosted"), std::string::npos);
    // The newest records are kept, and only they.
    std::size_t firstKept = 0;
    while (firstKept < names.size() && !world_.agents.Find(names[firstKept]))
        ++firstKept;
    ASSERT_GT(firstKept, 0u);
    ASSERT_LT(firstKept, names.size());
    for (std::size_t i = firstKept; i < names.size(); ++i) {
        ASSERT_NE(world_.agents.Find(names[i]), nullptr) << i;
        EXPECT_TRUE(world_.agents.Find(names[i])->IsWaiting()) << i;
    }

    // A kill that leaves a record of a long name behind, in a full budget, keeps it.
    const std::string late(4000, 'L');
    Enqueue(Writer(MessageType::CREATE).U16(3).Text("Car").Text("CAR").Text("tex").U16(0).Finish());
    Process();
    Enqueue(announce({late}, 3));
    ASSERT_NE(world_.agents.Find(late), nullptr);
    KillMessage kill;
    kill.id = 3;
    {
        std::lock_guard lock(table_->GetMutex());
        table_->ApplyKill(kill);
    }
    ASSERT_NE(world_.agents.Find(late), nullptr);
    EXPECT_TRUE(world_.agents.Find(late)->IsWaiting());
    EXPECT_LE(waiting.GetBytes(), kBudget);
    EXPECT_EQ(world_.agents.Find(names[firstKept]), nullptr) << "the oldest made room";
}

// The budget is honest: a message counts at least what it takes of the heap (each block with the
// heap's header of 8 bytes), and not much more; so does a message that waits, with its place in
// the line.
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
        {"position", Writer(MessageType::SETPOS_2D).U16(1).U16(2).U16(3).U8(4).Finish()},
        {"position in 3D",
         Writer(MessageType::SETPOS_3D).U16(1).U16(2).U16(3).U16(4).U8(5).U8(6).U8(7).Finish()},
        {"extended position in 3D", Writer(MessageType::SETPOS_3D_EXT)
                                        .U16(1)
                                        .U16(2)
                                        .U16(3)
                                        .U16(4)
                                        .U16(5)
                                        .U16(6)
                                        .U16(7)
                                        .Finish()},
        {"frame colour", Writer(MessageType::SETINFO_FRAME).U16(1).U8(2).Finish()},
        {"radius", Writer(MessageType::SETRADIUS).U16(1).U16(2).Finish()},
        {"short info text", Writer(MessageType::SETINFO).U16(1).Text("short").Finish()},
        {"long info text", Writer(MessageType::SETINFO).U16(1).Text(longText).Finish()},
        {"action of a long agent name",
         Writer(MessageType::ACTION).Text(longText).U16(1).U8(2).Finish()},
        {"batch info at an object",
         Writer(MessageType::SET_BATCH_INFO).U8(1).U16(1).Text(longText).Finish()},
        {"relations of groups and items", Writer(MessageType::RELATION_INFO_UPDATE)
                                              .U16(1)
                                              .Text(longText)
                                              .U8(2)
                                              .Text(longText)
                                              .U16(2)
                                              .Text(longText)
                                              .U16(3)
                                              .Text(longText)
                                              .U8(4)
                                              .Text("i")
                                              .U16(5)
                                              .Text("t")
                                              .U8(6)
                                              .Text("g")
                                              .U16(0)
                                              .Finish()},
        {"request names", Writer(MessageType::SHOW_REQUEST_IDS)
                              .U16(1)
                              .U8(3)
                              .Text(longText)
                              .Text("r")
                              .Text(longText)
                              .Finish()},
    };
    for (const auto& [what, frame] : cases) {
        SCOPED_TRACE(what);
        const std::vector<std::uint8_t> payload(frame.begin() + MessageHeader::kSize, frame.end());
        const auto decode = MessageCodec::FindDecoder(frame[0]);
        WaitingMessages waiting;
        ObjectMessageState state(1, nullptr, waiting);
        const std::ptrdiff_t bytesBefore = LiveBytes();
        const std::ptrdiff_t blocksBefore = LiveAllocations();
        const auto heldSince = [&](std::size_t& blocks) {
            blocks = static_cast<std::size_t>(LiveAllocations() - blocksBefore);
            return static_cast<std::size_t>(LiveBytes() - bytesBefore) + 8 * blocks;
        };
        DecodeResult result = decode(payload.data(), payload.size());
        ASSERT_NE(result.message, nullptr);
        std::size_t blocks = 0;
        std::size_t held = heldSince(blocks);
        const std::size_t footprint = MessageFootprint(*result.message);
        EXPECT_GE(footprint, held);
        EXPECT_LE(footprint, held + 32 * blocks);

        // Filed for an id without an object, it waits with its place in the line, which counts
        // too. Where the rest of a free block would be too small to keep, the heap hands out the
        // whole of it: up to 16 bytes more than a block of the size asked for.
        ComAnalyzer::FrameCounts counts;
        state.Store(PooledMessage<Message>(result.message.release()), counts);
        held = heldSince(blocks);
        ASSERT_EQ(waiting.GetCount(), 1u);
        EXPECT_GE(waiting.GetBytes() + 16 * blocks, held);
        EXPECT_LE(waiting.GetBytes(), held + 32 * blocks);
    }
}

// So is an agent record: its block, its name and its entry in the agent list's index of names,
// after each record of enough that the index grows its buckets several times.
TEST(MessageFootprint, CoversWhatAnAgentRecordHoldsOnTheHeap) {
    for (const std::size_t length : {std::size_t{8}, std::size_t{40}}) {
        SCOPED_TRACE(length);
        WaitingMessages waiting;
        HostedAgentList records;
        const std::ptrdiff_t bytesBefore = LiveBytes();
        const std::ptrdiff_t blocksBefore = LiveAllocations();
        for (int i = 0; i < 5000; ++i) {
            std::string name = std::to_string(i);
            name.resize(length, 'n');
            auto* agent = new HostedAgent(name, 1, nullptr, &waiting);
            records.Add(agent);
            records.Wait(*agent, 1);
            // The index's first buckets are more than two for each of a few records.
            if (i < 100)
                continue;
            const auto blocks = static_cast<std::size_t>(LiveAllocations() - blocksBefore);
            const auto held = static_cast<std::size_t>(LiveBytes() - bytesBefore) + 8 * blocks;
            ASSERT_GE(waiting.GetBytes(), held) << i;
            ASSERT_LE(waiting.GetBytes(), held + 32 * blocks) << i;
        }
        EXPECT_EQ(waiting.GetCount(), 5000u);
    }
}

} // namespace
