// The object table around its dispatch: construction from the configuration, the hold-back
// behind a reset, the analyser's filter, the agent records it makes, the lock, destruction.
#include "tests/protocol/world_fixture.h"

#include "base/file_handle.h"
#include "base/globals.h"
#include "protocol/hosted_agent.h"
#include "protocol/message_recorder.h"
#include "protocol/object_message_state.h"
#include "protocol/recording_reader.h"
#include "protocol/tick_source.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

Frame Reset() {
    return Writer(MessageType::RESET).Finish();
}

// Y and the angle stay 0, so the log line of this frame is exactly what SetPosLine(id, x) builds
// for the same id and x.
Frame SetPos(int id, int x) {
    return Writer(MessageType::SETPOS_2D).U16(id).U16(x).U16(0).U8(0).Finish();
}

// The object made from this record carries the name "Car_<id>", the same name the tests give their
// StandInObject of that id.
Frame Create(int id) {
    return Writer(MessageType::CREATE)
        .U16(id)
        .Text("Car_" + std::to_string(id))
        .Text("CAR")
        .Text("tex")
        .U16(0)
        .Finish();
}

std::string SetPosLine(int id, int x) {
    return "SETPOS_2D(ID=" + std::to_string(id) + ", X=" + std::to_string(x) + ", Y=0, ANGLE=0);\n";
}

// Toggles the analyser's enabled flag of a type, as a right click on its row does.
void ToggleEnabled(int type) {
    // Each call flips the flag, so a second call for the same type restores it;
    // ASwitchedOffTypeVanishesUntilSwitchedOnAgain relies on that.
    g_comAnalyzer.OnClick(0, 24 * type, 2);
}

using ObjectTableTest = WorldTest;

TEST_F(ObjectTableTest, FramesBehindAResetWaitUndecodedUntilTheResetIsApplied) {
    // Only the first SETPOS_2D goes straight through; the RESET becomes pending, and the SETPOS_2D
    // of id 2 and the KILL behind it are held.
    Enqueue({SetPos(1, 10), Reset(), SetPos(2, 20), Writer(MessageType::KILL).U16(1).Finish()});

    // Recorded in arrival order, but neither decoded, counted nor logged yet.
    EXPECT_TRUE(table_->IsResetPending());
    // The two held frames are the SETPOS_2D of id 2 and the KILL; the RESET itself is not counted
    // among them.
    EXPECT_EQ(table_->GetDeferredCount(), 2);
    EXPECT_EQ(Log(), SetPosLine(1, 10) + "RESET();\n");
    EXPECT_EQ(g_comAnalyzer.GetReceived(1), 1u);
    // Type 4 is SETPOS_2D and type 1 is RESET: the first SETPOS_2D was counted, then the arriving
    // RESET cleared that count.
    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 0u) << "the reset zeroed the count of the first";
    // Id 2 has no state yet, because its frame is still undecoded behind the reset.
    EXPECT_EQ(table_->GetState(2), nullptr);

    // The held KILL is applied in the same pass, after the RESET that let it in.
    EXPECT_EQ(Process(), "table: RESET();\ntable: KILL(ID=1);\n");
    EXPECT_EQ(Waiting(), "1: " + SetPosLine(1, 10) + "2: " + SetPosLine(2, 20));
    EXPECT_FALSE(table_->IsResetPending());
    EXPECT_EQ(table_->GetDeferredCount(), 0);
    // Once dispatched, the held frames are logged after the RESET in their arrival order.
    EXPECT_EQ(Log(), SetPosLine(1, 10) + "RESET();\n" + SetPosLine(2, 20) + "KILL(ID=1);\n");
    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 1u);
    // Type 3 is the KILL, counted only now that it has been dispatched.
    EXPECT_EQ(g_comAnalyzer.GetReceived(3), 1u);

    // Frames go straight through again.
    Enqueue(SetPos(3, 30));
    EXPECT_EQ(table_->GetDeferredCount(), 0);
    EXPECT_EQ(Waiting(),
              "1: " + SetPosLine(1, 10) + "2: " + SetPosLine(2, 20) + "3: " + SetPosLine(3, 30));
}

TEST_F(ObjectTableTest, AHeldFrameMeetsTheFilterWhenItIsDispatched) {
    Enqueue({Reset(), SetPos(1, 10)});
    // The held SETPOS_2D is filtered when it is dispatched, not when it arrives, so it is neither
    // logged nor counted.
    ToggleEnabled(4); // switched off after the frame arrived, before the reset is applied
    EXPECT_EQ(Process(), "table: RESET();\n");
    EXPECT_EQ(Log(), "RESET();\n");
    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 0u);
}

TEST_F(ObjectTableTest, ResetSwitchedOffChangesNothing) {
    Enqueue({SetPos(1, 10), SetPos(1, 11)});
    ToggleEnabled(1);
    // With type 1 off, the RESET is dropped on arrival: nothing becomes pending and no counts are
    // cleared.
    Enqueue(Reset());

    EXPECT_FALSE(table_->IsResetPending());
    EXPECT_EQ(table_->GetPendingMessages().Count(), 0);
    EXPECT_EQ(Log(), SetPosLine(1, 10) + SetPosLine(1, 11));
    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 2u);
    // The second position of id 1 replaced the first in its slot, so one SETPOS_2D counts as
    // dropped.
    EXPECT_EQ(g_comAnalyzer.GetDropped(4), 1u);
    EXPECT_EQ(g_comAnalyzer.GetReceived(1), 0u);
    // Frames are not held back behind a reset that never came in.
    Enqueue(SetPos(2, 20));
    EXPECT_EQ(Waiting(), "1: " + SetPosLine(1, 11) + "2: " + SetPosLine(2, 20));
}

TEST_F(ObjectTableTest, ASwitchedOffTypeVanishesUntilSwitchedOnAgain) {
    ToggleEnabled(4);
    Enqueue(SetPos(1, 10));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 0u);
    // A frame of a switched-off type does not even create a state for its id.
    EXPECT_EQ(table_->GetState(1), nullptr);

    ToggleEnabled(4);
    Enqueue(SetPos(1, 11));
    EXPECT_EQ(Log(), SetPosLine(1, 11));
    EXPECT_EQ(Waiting(), "1: " + SetPosLine(1, 11));
}

TEST_F(ObjectTableTest, APositionBeforeItsObjectMakesAStateWithoutObject) {
    Enqueue(SetPos(3, 10));
    ASSERT_NE(table_->GetState(3), nullptr);
    EXPECT_EQ(table_->GetState(3)->GetObject(), nullptr);

    Enqueue(Create(3));
    // The CREATE only takes effect on Process; the new object is then bound to the state the
    // earlier position made.
    Process();
    DisplayedObject* object = table_->GetObject(3);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(table_->GetState(3)->GetObject(), object);
    EXPECT_TRUE(static_cast<StandInObject*>(object)->hidden) << "hidden until placed";
}

TEST_F(ObjectTableTest, ANewAgentIsHostedByTheObjectOfItsParentIfThereIsOne) {
    Enqueue(Create(2));
    Process();
    Enqueue({Writer(MessageType::AGENT_INFO).Text("Buyer").U8(3).U16(2).U16(0).Finish(),
             Writer(MessageType::AGENT_INFO).Text("Seller").U8(4).U16(5).U16(0).Finish()});

    const HostedAgent* buyer = world_.agents.Find("Buyer");
    ASSERT_NE(buyer, nullptr);
    EXPECT_EQ(buyer->GetHost(), table_->GetObject(2));
    EXPECT_EQ(buyer->GetType(), 3);
    EXPECT_EQ(buyer->GetIndex(), -1);
    const HostedAgent* seller = world_.agents.Find("Seller");
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->GetHost(), nullptr);
    EXPECT_EQ(world_.agents.Count(), 2);
}

TEST_F(ObjectTableTest, ForgettingAHostLetsItsAgentsBeAnnouncedAgain) {
    Enqueue(Create(2));
    Process();
    Enqueue(Writer(MessageType::AGENT_INFO).Text("Buyer").U8(3).U16(2).U16(0).Finish());
    Process();

    // What the release of object 2 does, so that no record keeps pointing at it.
    world_.agents.ForgetHost(table_->GetObject(2));
    EXPECT_EQ(world_.agents.Find("Buyer")->GetHost(), nullptr);
    Enqueue(Writer(MessageType::AGENT_INFO).Text("Buyer").U8(3).U16(2).U16(0).Finish());
    EXPECT_EQ(Process(), "2: AGENT_INFO(NAME=\"Buyer\", TYPE=3, PARENT_ID=2);\n");
}

TEST_F(ObjectTableTest, ADroppedObjectLeavesItsEntryAndItsState) {
    Enqueue({Create(2), Create(3)});
    Process();
    DisplayedObject* two = table_->GetObject(2);
    DisplayedObject* three = table_->GetObject(3);
    ASSERT_NE(two, nullptr);

    // Another object of the id is not the one the entry holds.
    StandInObject stranger("Car_2", 2);
    // The entry is released only when the pointer matches, so a different object carrying id 2
    // leaves it in place.
    table_->DropObject(&stranger);
    EXPECT_EQ(table_->GetObject(2), two);
    StandInObject scenery("house", -1);
    // An object with id -1 holds no entry; dropping it must change nothing.
    table_->DropObject(&scenery);

    table_->DropObject(two);
    EXPECT_EQ(table_->GetObject(2), nullptr);
    // Dropping the object unbinds it from its state but keeps the state, so records still waiting
    // for id 2 are not lost.
    EXPECT_EQ(table_->GetState(2)->GetObject(), nullptr);
    EXPECT_EQ(table_->GetObject(3), three);
    EXPECT_EQ(table_->GetState(3)->GetObject(), three);
}

TEST_F(ObjectTableTest, TheLockKnowsWhetherThisThreadHoldsIt) {
    TableMutex& mutex = table_->GetMutex();
    EXPECT_FALSE(mutex.IsHeldByThisThread());
    // This starts as true, so the check fails if the other thread never runs its lambda.
    bool heldElsewhere = true;
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(mutex.IsHeldByThisThread());
        // From another thread the lock must report not held, and try_lock must fail while this
        // thread holds it.
        std::thread other([&] { heldElsewhere = mutex.IsHeldByThisThread() || mutex.try_lock(); });
        other.join();
    }
    EXPECT_FALSE(heldElsewhere);
    EXPECT_FALSE(mutex.IsHeldByThisThread());
    std::thread other([&] {
        std::lock_guard lock(mutex);
        // The lock is held by that thread, so it must answer true there, while this thread still
        // answers false afterwards.
        heldElsewhere = mutex.IsHeldByThisThread();
    });
    other.join();
    EXPECT_TRUE(heldElsewhere);
    EXPECT_FALSE(mutex.IsHeldByThisThread());
}

class StoppedClock : public TickSource {
public:
    // A fixed tick count, so that every record's time is the same.
    std::int64_t GetTicks() const override { return 1000; }
};

TEST_F(ObjectTableTest, EveryWholeFrameIsRecordedBeforeFilterAndHoldBack) {
    StoppedClock clock;
    MessageRecorder recorder(clock, table_->GetMutex());
    world_.recorder = &recorder;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tavril-record-" + std::to_string(getpid())))
            .string();
    ASSERT_TRUE(recorder.StartRecording(file));

    // Type 5 is SETPOS_3D; switching it off shows that the recorder writes frames the filter then
    // drops.
    ToggleEnabled(5);
    const std::vector<Frame> frames = {
        SetPos(1, 10),
        Writer(MessageType::SETPOS_3D).U16(1).U16(1).U16(1).U16(1).U8(1).U8(1).U8(1).Finish(),
        Reset(),
        SetPos(2, 20),
        Frame{99, 1, 0, 0, 0, 7},
    };
    Enqueue(frames);
    // The recorder only sees complete frames, so this one is absent from the recording that is
    // compared below.
    Enqueue(Frame{4, 0}); // not a frame: dropped unrecorded
    recorder.StopRecording();

    const FileHandle recording(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(recording.IsOpen());
    RecordingReader reader(recording.Get());
    std::vector<std::uint8_t> buffer;
    std::uint32_t time = 0;
    std::size_t length = 0;
    std::vector<Frame> recorded;
    // Reads until Read returns anything other than Record; only the first length bytes of the
    // reused buffer belong to the record.
    while (reader.Read(buffer, time, length) == RecordingReader::Result::Record)
        recorded.emplace_back(buffer.begin(), buffer.begin() + length);
    std::filesystem::remove(file);
    EXPECT_EQ(recorded, frames);
    // Only what passed both the filter and the hold-back was logged: the SETPOS_3D was filtered
    // out, and SETPOS_2D of id 2 is still held behind the reset.
    EXPECT_EQ(Log(), SetPosLine(1, 10) + "RESET();\n");
}

TEST_F(ObjectTableTest, StartsWithEveryPairVisibleAndNoConnections) {
    EXPECT_EQ(table_->GetCapacity(), kCapacity);
    EXPECT_EQ(table_->GetUsedIdCount(), 0);
    for (int i = 0; i < kCapacity * kCapacity; ++i) {
        ASSERT_EQ(table_->GetVisibility()[i], 1) << i;
        ASSERT_EQ(table_->GetConnectionTimers()[i], 0) << i;
        ASSERT_EQ(table_->GetColouredTimers()[i], 0) << i;
        ASSERT_EQ(table_->GetConnectionColours()[i], 0) << i;
    }
    EXPECT_EQ(table_->PairIndex(5, 3), table_->PairIndex(3, 5));
    // The larger id picks the row, so (3, 5) and (5, 3) both map to 5 * kCapacity + 3.
    EXPECT_EQ(table_->PairIndex(3, 5), 5u * kCapacity + 3u);
}

// Run under the leak checker: the states of ids that no CREATE brought into use go too.
TEST_F(ObjectTableTest, DestructionDeletesTheStatesOfEveryId) {
    Enqueue({SetPos(7, 1), Writer(MessageType::SETINFO).U16(6).Text("held").Finish(), Reset(),
             SetPos(5, 1)});
    // Without a CREATE no id counts as used, yet state 7 exists, and SETPOS_2D of id 5 is held
    // behind the reset when the table is destroyed.
    EXPECT_EQ(table_->GetUsedIdCount(), 0);
    ASSERT_NE(table_->GetState(7), nullptr);
    table_.reset();
}

TEST_F(ObjectTableTest, EnqueueFromTwoThreadsLosesNothing) {
    constexpr int kFrames = 2000;
    // Both threads replace the same pending position and append to the same pending list.
    const auto send = [this](int id) {
        for (int i = 0; i < kFrames; ++i) {
            const Frame position = SetPos(1, i);
            table_->Enqueue(position.data(), position.size());
            const Frame kill = Writer(MessageType::KILL).U16(id).Finish();
            table_->Enqueue(kill.data(), kill.size());
        }
    };
    std::thread network(send, 1);
    std::thread replay(send, 2);
    network.join();
    replay.join();

    EXPECT_EQ(g_comAnalyzer.GetReceived(4), 2u * kFrames);
    // All 4000 positions target the one slot of id 1, so each one but the last replaces another
    // and counts as dropped.
    EXPECT_EQ(g_comAnalyzer.GetDropped(4), 2u * kFrames - 1);
    EXPECT_EQ(g_comAnalyzer.GetReceived(3), 2u * kFrames);
    // The KILLs are appended rather than replaced, so all 4000 remain pending.
    EXPECT_EQ(table_->GetPendingMessages().Count(), 2 * kFrames);
    const std::string log = Log();
    // Every frame enqueued from either thread is logged: 2 threads times 2000 times 2 frames gives
    // 8000 lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4 * kFrames);
}

TEST_F(ObjectTableTest, ZeroCapacityDiscardsEveryObjectRecord) {
    table_.reset();
    UseConfig("MAX_OBJECT_COUNT=0\n");
    table_ = std::make_unique<ObjectTable>();
    // With capacity 0, id 0 is outside the table: both records are logged, but no state takes them
    // and Process applies nothing.
    Enqueue({SetPos(0, 1), Writer(MessageType::AGENT_INFO).Text("A").U8(1).U16(0).U16(0).Finish()});
    EXPECT_EQ(table_->GetState(0), nullptr);
    EXPECT_EQ(Log(), SetPosLine(0, 1) + "AGENT_INFO(NAME=\"A\", TYPE=1, PARENT_ID=0);\n");
    EXPECT_EQ(Process(), "");
}

// The table is made in a child process, whose error line is sent where the death test reads it.
// The configuration is written by the test itself, which removes its file: the child ends
// without the tear-down.
void MakeTable() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Building the table reads MAX_OBJECT_COUNT and ends the process on a bad value.
    ObjectTable table;
}

// The same with the address space cut to 1 GiB: the matrices of 65536 ids need 52.5 GiB.
void MakeTableInOneGigabyte() {
    const rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
    // The soft and the hard limit are both set, and only in the death test's child, so the test
    // process itself keeps its address space.
    setrlimit(RLIMIT_AS, &limit);
    MakeTable();
}

using ObjectTableDeathTest = WorldTest;

TEST_F(ObjectTableDeathTest, CapacityOutsideTheIdRangeEndsTheProgram) {
    // The range goes from 0 to 65536, both used elsewhere in this file; values too large for an
    // int still count as out of range, not as non-numbers.
    for (const char* value : {"-1", "65537", "99999999999", "-99999999999"}) {
        UseConfig("MAX_OBJECT_COUNT=" + std::string(value) + "\n");
        EXPECT_EXIT(MakeTable(), ::testing::ExitedWithCode(1),
                    "Error: Config parameter \"MAX_OBJECT_COUNT\" out of range!")
            << value;
    }
}

TEST_F(ObjectTableDeathTest, ACapacityThatIsNoWholeNumberEndsTheProgram) {
    // Trailing text, a fraction and an empty value are all rejected as not whole.
    for (const char* value : {"many", "16 ids", "1.5", ""}) {
        UseConfig("MAX_OBJECT_COUNT=" + std::string(value) + "\n");
        EXPECT_EXIT(MakeTable(), ::testing::ExitedWithCode(1),
                    "Error: Config parameter \"MAX_OBJECT_COUNT\" must be a whole number!")
            << value;
    }
}

TEST_F(ObjectTableDeathTest, MatricesThatCannotBeHadEndTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer does not return null from a failed allocation";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer does not return null from a failed allocation";
#endif
#endif
    UseConfig("MAX_OBJECT_COUNT=65536\n");
    // The parentheses are escaped because the expected message is matched as a regular expression.
    EXPECT_EXIT(MakeTableInOneGigabyte(), ::testing::ExitedWithCode(1),
                "Error: Cannot allocate object table \\(MAX_OBJECT_COUNT=65536\\)!");
}

} // namespace
