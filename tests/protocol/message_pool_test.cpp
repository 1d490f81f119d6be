// The messages that the object table makes for the records of its frames: every one goes back to
// the table's pool once nothing holds it, steady traffic takes nothing more from the heap, and a
// fixed-size record read over the message pending for its object leaves what a fresh message of
// the record would hold.
#include "tests/protocol/world_fixture.h"

#include "base/globals.h"
#include "protocol/log_line.h"
#include "protocol/message_codec.h"
#include "protocol/message_footprint.h"
#include "protocol/message_header.h"
#include "tests/protocol/allocation_counter.h"

#include <utility>

namespace {

Frame SetPos(int id, int x) {
    return Writer(MessageType::SETPOS_2D).U16(id).U16(x).U16(0).U8(0).Finish();
}

Frame SetInfo(int id, const std::string& text) {
    return Writer(MessageType::SETINFO).U16(id).Text(text).Finish();
}

Frame Create(int id) {
    return Writer(MessageType::CREATE).U16(id).Text("Car").Text("CAR").Text("tex").U16(0).Finish();
}

// One frame of every kind that an object's state keeps, all for object 1.
std::vector<Frame> EveryStateKind() {
    return {
        SetPos(1, 5),
        Writer(MessageType::SETPOS_3D).U16(1).U16(1).U16(2).U16(3).U8(4).U8(5).U8(6).Finish(),
        SetInfo(1, "a text long enough to live outside the string itself"),
        Writer(MessageType::SPECIAL).U16(1).U32(3).U8(1).U8(2).U8(3).Finish(),
        Writer(MessageType::AGENT_INFO)
            .Text("Agent")
            .U8(1)
            .U16(1)
            .U16(1)
            .Text("k")
            .Text("v")
            .Finish(),
        Writer(MessageType::SETINFO_FRAME).U16(1).U8(2).Finish(),
        Writer(MessageType::ACTION).Text("Agent").U16(1).U8(3).Finish(),
        Writer(MessageType::SETRADIUS).U16(1).U16(40).Finish(),
        Writer(MessageType::SETCHART)
            .U16(1)
            .Text("chart")
            .U8(1)
            .U8(1)
            .Text("bar")
            .U8(2)
            .U8(50)
            .Finish(),
        Writer(MessageType::REMOVECHART).U16(1).Text("old chart").Finish(),
        Writer(MessageType::SETPOS_3D_EXT)
            .U16(1)
            .U16(1)
            .U16(2)
            .U16(3)
            .U16(4)
            .U16(5)
            .U16(6)
            .Finish(),
        Writer(MessageType::RELATION_INFO_UPDATE)
            .U16(1)
            .Text("Agent")
            .U8(1)
            .Text("g")
            .U16(1)
            .Text("item")
            .U16(2)
            .Text("t")
            .U8(1)
            .Finish(),
        Writer(MessageType::SET_BATCH_INFO).U8(1).U16(1).Text("batch").Finish(),
        Writer(MessageType::SHOW_REQUEST_IDS).U16(1).U8(2).Text("r1").Text("r2").Finish(),
    };
}

using MessagePoolTest = WorldTest;

TEST_F(MessagePoolTest, EveryMessageGoesBackOnceTheFrameIsProcessed) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        int held; // messages of the pool held right after the frames arrived
    };
    const std::vector<Case> cases{
        {"one of every state kind", EveryStateKind(), 14},
        {"a newer position replaces the pending one",
         {Writer(MessageType::SETPOS_2D)
              .U16(1)
              .U16(1)
              .U16(0)
              .U8(0)
              .U16(1)
              .U16(2)
              .U16(0)
              .U8(0)
              .U16(2)
              .U16(3)
              .U16(0)
              .U8(0)
              .Finish(),
          SetPos(1, 4), SetInfo(3, "x"), SetInfo(3, "y")},
         3},
        {"queued kinds keep every record",
         {Writer(MessageType::SPECIAL).U16(1).U32(1).U8(1).U16(1).U32(1).U8(2).Finish(),
          Writer(MessageType::REMOVECHART).U16(2).Text("a").U16(2).Text("b").Finish()},
         4},
        {"table messages wait in the table's list beside those made without the pool",
         {Create(1), Writer(MessageType::KILL).U16(1).Finish(),
          Writer(MessageType::CONNECTION).U8(1).U16(1).U16(2).Finish(),
          Writer(MessageType::SET_BATCH_INFO).U8(2).U16(10).U16(20).Text("free").Finish(),
          Writer(MessageType::VISIBILITY).U16(1).U16(2).Finish()},
         4},
        {"ids outside the table and records that make nothing go back at once",
         {SetPos(kCapacity, 1), SetInfo(500, "far"),
          Writer(MessageType::SETRADIUS).U16(kCapacity + 3).U16(1).Finish(),
          Writer(MessageType::SET_BATCH_INFO).U8(3).Text("no batch").Finish(),
          Writer(MessageType::REMOVE_AGENT).Text("nobody").Finish()},
         0},
        {"a malformed record gives back the message begun for it",
         {Writer(MessageType::SETINFO).U16(1).Text("kept").U16(1).U8('c').Finish(),
          Writer(MessageType::AGENT_INFO).Text("A").U8(1).U16(1).U16(9).Text("k").Finish(),
          Writer(MessageType::SETPOS_2D).U16(2).U16(1).U16(0).U8(0).U16(2).U16(1).Finish()},
         2},
    };
    // The ids that the records name have objects, which take what the frames bring.
    Enqueue({Create(1), Create(2), Create(3)});
    Process();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(table_->GetMessagesInUse(), 0);
        Enqueue(c.frames);
        EXPECT_EQ(table_->GetMessagesInUse(), c.held);
        Process();
        EXPECT_EQ(table_->GetMessagesInUse(), 0);
    }
}

TEST_F(MessagePoolTest, AResetGivesBackWhatTheStatesHeldAndTheFramesItLetIn) {
    Enqueue(EveryStateKind());
    Enqueue({Create(2), SetPos(3, 1), Writer(MessageType::RESET).Finish(), SetPos(4, 2),
             SetInfo(5, "after the reset")});
    EXPECT_EQ(table_->GetMessagesInUse(), 16);
    EXPECT_EQ(table_->GetDeferredCount(), 2);

    table_->ProcessWith(nullptr);
    EXPECT_EQ(table_->GetDeferredCount(), 0);
    // The two records let in wait for objects of their ids, until the next reset.
    EXPECT_EQ(table_->GetMessagesInUse(), 2);
    Enqueue(Writer(MessageType::RESET).Finish());
    table_->ProcessWith(nullptr);
    EXPECT_EQ(table_->GetMessagesInUse(), 0);
}

TEST_F(MessagePoolTest, ATableDestroyedWithMessagesPendingLeavesNothingOnTheHeap) {
    const auto fill = [&] {
        Enqueue(EveryStateKind());
        Enqueue({Writer(MessageType::KILL).U16(2).Finish(),
                 Writer(MessageType::VISIBILITY).U16(1).Finish(), SetPos(3, 1)});
        Process();
        // Storage kept for the next records, then pending messages, a reset and frames behind it.
        Enqueue(EveryStateKind());
        Enqueue({Create(4), Writer(MessageType::RESET).Finish(), SetPos(5, 2)});
    };
    // The first round lets whatever the program makes once be made.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        table_.reset();
        const std::ptrdiff_t before = LiveAllocations();
        table_ = std::make_unique<ObjectTable>();
        fill();
        ASSERT_GT(table_->GetMessagesInUse(), 0);
        table_.reset();
        if (round == 1) {
            EXPECT_EQ(LiveAllocations(), before);
        }
    }
    table_ = std::make_unique<ObjectTable>();
}

TEST_F(MessagePoolTest, SteadyTrafficTakesNothingMoreFromTheHeap) {
    // Log off, as a viewer usually runs.
    LogFile* log = std::exchange(g_logFile, nullptr);
    KeepTranscript(false);
    FrameWriter positions = Writer(MessageType::SETPOS_2D);
    for (int i = 0; i < 3 * kCapacity; ++i)
        positions.U16(i % kCapacity).U16(i).U16(i).U8(i);
    const std::vector<Frame> frames{
        positions.Finish(),
        Writer(MessageType::SETPOS_3D).U16(1).U16(1).U16(2).U16(3).U8(4).U8(5).U8(6).Finish(),
        Writer(MessageType::SETPOS_3D_EXT)
            .U16(2)
            .U16(1)
            .U16(2)
            .U16(3)
            .U16(4)
            .U16(5)
            .U16(6)
            .Finish(),
        Writer(MessageType::SETRADIUS).U16(3).U16(40).Finish(),
        Writer(MessageType::SETINFO_FRAME).U16(4).U8(2).Finish(),
        SetInfo(5, "short"),
        SetInfo(5, "short too"),
        Writer(MessageType::SPECIAL).U16(6).U32(1).U8(1).U16(6).U32(1).U8(2).Finish(),
        Writer(MessageType::KILL).U16(7).Finish(),
        Writer(MessageType::CONNECTION).U8(1).U16(1).U16(2).Finish(),
    };
    // Every id has an object, which takes what the frames bring.
    for (int id = 0; id < kCapacity; ++id)
        Enqueue(Create(id));
    for (int round = 0; round < 2; ++round) {
        Enqueue(frames);
        table_->ProcessMessages();
    }
    const std::size_t before = AllocationCount();
    for (int round = 0; round < 20; ++round) {
        Enqueue(frames);
        table_->ProcessMessages();
    }
    const std::size_t made = AllocationCount() - before;
    KeepTranscript(true);
    g_logFile = log;
    EXPECT_EQ(made, 0u);
}

// A record of a fixed-size kind is read over the message pending for its object: the pending
// message must end up as a fresh decode of the record would be, the replaced one counted as a
// decode into a new message would count it, and a record cut short must leave it alone; while
// there is no object, the message waits in the budget at the size of a fresh one.
TEST_F(MessagePoolTest, AFixedSizeRecordReadOverAPendingMessageLeavesWhatAFreshOneHolds) {
    struct Case {
        MessageType type;
        // The fields of a record for the id, each with a value of its own for the seed.
        void (*write)(FrameWriter&, int id, int seed);
        bool replacedIsDropped;
    };
    const Case cases[]{
        {MessageType::SETPOS_2D,
         [](FrameWriter& w, int id, int s) { w.U16(id).U16(s + 1).U16(s + 2).U8(s + 3); }, true},
        {MessageType::SETPOS_3D,
         [](FrameWriter& w, int id, int s) {
             w.U16(id).U16(s + 1).U16(s + 2).U16(s + 3).U8(s + 4).U8(s + 5).U8(s + 6);
         },
         true},
        {MessageType::SETINFO_FRAME, [](FrameWriter& w, int id, int s) { w.U16(id).U8(s + 1); },
         false},
        {MessageType::SETRADIUS, [](FrameWriter& w, int id, int s) { w.U16(id).U16(s + 1); }, true},
        {MessageType::SETPOS_3D_EXT,
         [](FrameWriter& w, int id, int s) {
             w.U16(id).U16(s + 1).U16(s + 2).U16(s + 3).U16(s + 4).U16(s + 5).U16(s + 6);
         },
         true},
    };
    const auto record = [](const Case& c, int id, int seed) {
        FrameWriter writer = Writer(c.type);
        c.write(writer, id, seed);
        return writer.Finish();
    };
    const auto fresh = [](const Frame& frame) {
        return MessageCodec::FindDecoder(frame[0])(frame.data() + MessageHeader::kSize,
                                                   frame.size() - MessageHeader::kSize);
    };
    // The log line of the record as a decode into a new message makes it.
    const auto freshLine = [&](const Frame& frame) {
        const DecodeResult decoded = fresh(frame);
        return decoded.message ? FormatLogLine(*decoded.message) : std::string("nothing");
    };
    // With objects for both ids, and without: then the messages wait, each counted as a fresh
    // one.
    for (const Case& c : cases)
        for (const bool bound : {true, false}) {
            const int type = static_cast<int>(c.type);
            SCOPED_TRACE(std::to_string(type) + (bound ? " bound" : " waiting"));
            table_ = std::make_unique<ObjectTable>();
            if (bound)
                Enqueue({Create(1), Create(2)});
            Process();
            g_comAnalyzer.ResetCounters();
            const Frame first = record(c, 1, 10);
            const Frame newer = record(c, 1, 100);
            const Frame other = record(c, 2, 200);
            const Frame cut = record(c, 1, 50);
            // The newer record and one for another object in one frame, then the start of a third
            // for the first object, cut short by the end of the frame.
            const auto payload = [](const Frame& frame, std::size_t dropped) {
                return Frame(frame.begin() + MessageHeader::kSize, frame.end() - dropped);
            };
            const Frame second = Writer(c.type)
                                     .Bytes(payload(newer, 0))
                                     .Bytes(payload(other, 0))
                                     .Bytes(payload(cut, 1))
                                     .Finish();

            Enqueue({first, second});
            EXPECT_EQ(g_comAnalyzer.GetReceived(type), 3u);
            EXPECT_EQ(g_comAnalyzer.GetDropped(type), c.replacedIsDropped ? 1u : 0u);
            EXPECT_EQ(table_->GetMessagesInUse(), 2);
            const std::string lines = "1: " + freshLine(newer) + "2: " + freshLine(other);
            if (bound) {
                EXPECT_EQ(Process(), lines);
                EXPECT_EQ(table_->GetWaitingMessages().GetCount(), 0u);
                continue;
            }
            EXPECT_EQ(Waiting(), lines);
            EXPECT_EQ(table_->GetWaitingMessages().GetCount(), 2u);
            EXPECT_EQ(table_->GetWaitingMessages().GetBytes(),
                      WaitingFootprint(*fresh(newer).message) +
                          WaitingFootprint(*fresh(other).message));
        }
    EXPECT_EQ(Log().find("nothing"), std::string::npos);
}

} // namespace
