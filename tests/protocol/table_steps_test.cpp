// The table messages as both programs apply them, with the program's own steps played by a
// stand-in: the reset that clears the world before it lets the held frames in, the creation and
// the killing of an object with what they clear of its pairs.
#include "tests/protocol/world_fixture.h"

#include "protocol/palette.h"
#include "protocol/program_steps.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"
#include "protocol/visibility_matrix.h"
#include "tests/protocol/console_capture.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Makes a stand-in object for a CREATE of type "CAR" and writes down the batch texts at map
// points.
class StandInSteps : public ProgramSteps {
public:
    explicit StandInSteps(WorldStandIn& world) : world_(world) {}

    DisplayedObject* MakeObject(const CreateMessage& message) override {
        if (message.type != "CAR")
            return nullptr;
        return world_.MakeObject(message.name, message.id);
    }
    void OpenFreeBatchWindow(SetBatchInfoMessage& message) override {
        batchTexts.push_back(message.text);
    }

    std::vector<std::string> batchTexts;

private:
    WorldStandIn& world_;
};

Frame Create(int id, const std::string& name, const std::string& type = "CAR") {
    return Writer(MessageType::CREATE).U16(id).Text(name).Text(type).Text("tex").U16(0).Finish();
}

Frame Connection(int type, int id1, int id2) {
    return Writer(MessageType::CONNECTION).U8(type).U16(id1).U16(id2).Finish();
}

Frame Visibility(const std::vector<int>& ids) {
    FrameWriter writer = Writer(MessageType::VISIBILITY);
    for (int id : ids)
        writer.U16(static_cast<std::uint16_t>(id));
    return writer.Finish();
}

Frame SetPos(int id, int x) {
    return Writer(MessageType::SETPOS_2D).U16(id).U16(x).U16(0).U8(0).Finish();
}

class TableStepsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CreatePalette([](int r, int g, int b) { return (r << 16) | (g << 8) | b; });
        UseConfig("MAX_OBJECT_COUNT=8\nCONNECTION_TIMEOUT=1\n");
        table_ = std::make_unique<ObjectTable>();
    }
    // One frame's processing with the stand-in steps: what the state probes wrote.
    std::string Step() {
        table_->ProcessWith(&steps_);
        return TakeTranscript();
    }
    // Objects at ids 0 to 4, every pair of them lit by a plain and a coloured line and seeing
    // each other.
    void FiveConnectedObjects() {
        for (int id = 0; id < 5; ++id)
            Enqueue(Create(id, "Car_" + std::to_string(id)));
        std::vector<int> ids;
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < a; ++b) {
                Enqueue({Connection(2, a, b), Connection(1, a, b)});
                ids.insert(ids.end(), {a, b});
            }
        Enqueue(Visibility(ids));
        Step();
    }
    int Plain(int a, int b) const { return table_->GetConnectionTimers()[table_->PairIndex(a, b)]; }
    int Coloured(int a, int b) const {
        return table_->GetColouredTimers()[table_->PairIndex(a, b)];
    }
    int Colour(int a, int b) const {
        return table_->GetConnectionColours()[table_->PairIndex(a, b)];
    }
    int Sees(int a, int b) const { return table_->GetVisibility()[table_->PairIndex(a, b)]; }
    // Whether every entry of the four matrices that names the id is 0.
    bool PairsCleared(int id) const {
        for (int k = 0; k < kCapacity; ++k)
            for (std::size_t index : {table_->PairIndex(id, k), table_->PairIndex(k, id)})
                if (table_->GetConnectionTimers()[index] || table_->GetColouredTimers()[index] ||
                    table_->GetConnectionColours()[index] || table_->GetVisibility()[index])
                    return false;
        return true;
    }

    // The pairs that the lit pass visits, as "high-low", each checked for its index.
    std::vector<std::string> LitPairs() const {
        std::vector<std::string> pairs;
        table_->ForEachVisibleLitPair(
            [&](DisplayedObject& high, DisplayedObject& low, std::size_t index) {
                EXPECT_EQ(index, table_->PairIndex(high.GetId(), low.GetId()));
                pairs.push_back(std::to_string(high.GetId()) + "-" + std::to_string(low.GetId()));
            });
        return pairs;
    }
    StandInSteps steps_{world_};
};

TEST_F(TableStepsTest, AResetClearsTheWorldBeforeItLetsTheHeldFramesIn) {
    FiveConnectedObjects();
    // A position for an id that no CREATE has brought into use waits in a state of its own.
    Enqueue(SetPos(7, 70));
    const VisibilityMatrix* graph = table_->GetRelayGraph();
    ASSERT_NE(graph, nullptr);

    Enqueue({Writer(MessageType::RESET).Finish(), Create(1, "New_1"), SetPos(1, 10),
             Writer(MessageType::SET_BATCH_INFO).U8(2).U16(100).U16(200).Text("At sea").Finish(),
             Connection(1, 1, 0)});
    // Only the held position reaches a state in this pass: the one for id 7 went with the reset.
    const std::string applied = Step();
    EXPECT_EQ(applied.substr(applied.find(": ") + 2), "SETPOS_2D(ID=1, X=10, Y=0, ANGLE=0);\n");

    EXPECT_EQ(world_.releasedObjects,
              (std::vector<std::string>{"Car_0", "Car_1", "Car_2", "Car_3", "Car_4"}));
    EXPECT_EQ(world_.menuRebuilds, 1);
    EXPECT_EQ(table_->GetUsedIdCount(), 2);
    EXPECT_EQ(table_->GetObject(1)->GetName(), "New_1");
    EXPECT_EQ(table_->GetObject(0), nullptr);
    EXPECT_EQ(table_->GetState(7), nullptr) << "no old message reaches a new object";
    EXPECT_EQ(steps_.batchTexts, std::vector<std::string>{"At sea"});
    EXPECT_EQ(table_->GetRelayGraph(), graph) << "the relay graph stays";
    for (int a = 0; a < kCapacity; ++a)
        for (int b = 0; b < a; ++b) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            EXPECT_EQ(Sees(a, b), 1);
            EXPECT_EQ(Plain(a, b), 0);
            EXPECT_EQ(Coloured(a, b), 0);
            EXPECT_EQ(Colour(a, b), 0);
        }
    EXPECT_FALSE(table_->IsResetPending());
}

// A reset among the held frames comes later in the same walk and clears the ids up to the highest
// in use at that point, with the states that held messages behind it went to; the states above,
// which the held frames made, stay.
TEST_F(TableStepsTest, AResetAmongTheHeldFramesDropsOnlyTheStatesUpToTheHighestId) {
    Enqueue({Writer(MessageType::RESET).Finish(), Create(1, "First"), SetPos(1, 10),
             Writer(MessageType::RESET).Finish(), SetPos(1, 11), Create(2, "Second"), SetPos(2, 20),
             SetPos(6, 60)});
    const std::string applied = Step();

    EXPECT_EQ(world_.releasedObjects, std::vector<std::string>{"First"});
    EXPECT_EQ(world_.menuRebuilds, 2);
    EXPECT_EQ(table_->GetObject(1), nullptr);
    EXPECT_EQ(table_->GetObject(2)->GetName(), "Second");
    EXPECT_EQ(applied.substr(applied.find(": ") + 2), "SETPOS_2D(ID=2, X=20, Y=0, ANGLE=0);\n");
    EXPECT_EQ(Waiting(), "6: SETPOS_2D(ID=6, X=60, Y=0, ANGLE=0);\n");
}

TEST_F(TableStepsTest, KillAndCreateOverAnObjectClearItsPairsAndNoOthers) {
    FiveConnectedObjects();
    const int red = (255 << 16);
    Enqueue(Writer(MessageType::KILL).U16(2).Finish());
    Enqueue(Create(3, "Car_3b"));
    Step();

    EXPECT_EQ(world_.releasedObjects, (std::vector<std::string>{"Car_2", "Car_3"}));
    EXPECT_EQ(table_->GetObject(2), nullptr);
    EXPECT_EQ(table_->GetState(2), nullptr);
    EXPECT_EQ(table_->GetObject(3)->GetName(), "Car_3b");
    EXPECT_TRUE(PairsCleared(2));
    EXPECT_TRUE(PairsCleared(3));
    for (const auto& [a, b] : {std::pair{1, 0}, {4, 0}, {4, 1}}) {
        EXPECT_EQ(Plain(a, b), 25);
        EXPECT_EQ(Coloured(a, b), 25);
        EXPECT_EQ(Colour(a, b), red);
        EXPECT_EQ(Sees(a, b), 1);
    }

    // Lines lit again for the cleared ids count down one frame per frame, as the others do.
    Enqueue({Create(2, "Car_2b"), Connection(2, 2, 0), Connection(1, 3, 2), Connection(2, 4, 3)});
    Step();
    table_->DecayConnections();
    EXPECT_EQ(Plain(2, 0), 24);
    EXPECT_EQ(Coloured(3, 2), 24);
    EXPECT_EQ(Plain(4, 3), 24);
    EXPECT_EQ(Coloured(4, 3), 0);
    EXPECT_EQ(Plain(1, 0), 24);
}

// The list of lines after KILLs and CREATEs among lines of every pair: the walks never meet a
// pair of a killed id, a new object at that id starts without lines, each running pair is listed
// once, and what the KILLs stopped leaves the list at the next decay, also above the highest id
// and on the diagonal. The eight objects fill the table, where the decay reads the lines lit
// since the last one off the timers, or stand 100 ids apart in a table of 701, where it sorts
// them into the list.
TEST_F(TableStepsTest, KillsAndCreatesTakeTheirPairsOutOfTheLines) {
    constexpr int kObjects = 8;
    for (const int spread : {1, 100}) {
        SCOPED_TRACE("ids " + std::to_string(spread) + " apart");
        const int capacity = (kObjects - 1) * spread + 1;
        table_.reset();
        UseConfig("MAX_OBJECT_COUNT=" + std::to_string(capacity) + "\nCONNECTION_TIMEOUT=1\n");
        table_ = std::make_unique<ObjectTable>();
        world_.fps = 25;
        // The table's id of the object k, and the pairs of objects as the walk names them.
        const auto at = [spread](int k) { return k * spread; };
        const auto names = [&](const std::vector<std::pair<int, int>>& pairs) {
            std::vector<std::string> named;
            for (const auto& [high, low] : pairs)
                named.push_back(std::to_string(at(high)) + "-" + std::to_string(at(low)));
            return named;
        };
        const auto kill = [&](int k) {
            return Writer(MessageType::KILL).U16(static_cast<std::uint16_t>(at(k))).Finish();
        };
        // Every timer of the matrices, the diagonal included, that is above 0.
        const auto runningEntries = [&] {
            std::size_t running = 0;
            for (std::size_t i = 0; i < std::size_t{1} * capacity * capacity; ++i)
                running +=
                    table_->GetConnectionTimers()[i] > 0 || table_->GetColouredTimers()[i] > 0;
            return running;
        };

        for (int k = 0; k < kObjects; ++k)
            Enqueue(Create(at(k), "Car_" + std::to_string(k)));
        for (int a = 0; a < kObjects; ++a)
            for (int b = 0; b < a; ++b)
                Enqueue(Connection(2, at(a), at(b)));
        // Diagonal entries: 6's runs on, 7's and 5's are cleared below.
        Enqueue({Connection(2, at(6), at(6)), Connection(1, at(7), at(7)),
                 Connection(2, at(5), at(5))});
        Step();
        ASSERT_EQ(table_->GetListedLineCount(), 31u);

        // 7 is the highest: its pairs end above the highest id in use. 2 comes back and is lit
        // again with 0 before any decay; 5 is made anew over its object and lit with 1. Then
        // every pair sees each other again.
        std::vector<int> everyPair;
        for (int a = 0; a < kObjects; ++a)
            for (int b = 0; b < a; ++b)
                everyPair.insert(everyPair.end(), {at(a), at(b)});
        Enqueue({kill(2), kill(7), Create(at(2), "Car_2b"), Connection(2, at(2), at(0)),
                 Create(at(5), "Car_5b"), Connection(1, at(5), at(1)), Visibility(everyPair)});
        Step();
        const std::vector<std::string> lit = names({{1, 0},
                                                    {2, 0},
                                                    {3, 0},
                                                    {3, 1},
                                                    {4, 0},
                                                    {4, 1},
                                                    {4, 3},
                                                    {5, 1},
                                                    {6, 0},
                                                    {6, 1},
                                                    {6, 3},
                                                    {6, 4}});
        EXPECT_EQ(LitPairs(), lit);
        EXPECT_EQ(runningEntries(), lit.size() + 1) << "the lines lit and 6's diagonal";
        for (int k = 0; k < kObjects; ++k) {
            EXPECT_EQ(Plain(at(2), at(k)), k == 0 ? 25 : 0) << k;
            EXPECT_EQ(Coloured(at(5), at(k)), k == 1 ? 25 : 0) << k;
            EXPECT_EQ(Plain(at(5), at(k)), 0) << k;
        }

        table_->DecayConnections();
        EXPECT_EQ(table_->GetListedLineCount(), lit.size() + 1);
        EXPECT_EQ(LitPairs(), lit);
        EXPECT_EQ(Plain(at(2), at(0)), 24);
        EXPECT_EQ(Coloured(at(5), at(1)), 24);
        EXPECT_EQ(Plain(at(6), at(6)), 25) << "a diagonal entry is not counted down";

        // A restart with no whole frame ends a line, which the walk passes over; lit again
        // before the decay, it is listed once and counts down once.
        world_.fps = 0;
        Enqueue(Connection(2, at(1), at(0)));
        Step();
        EXPECT_EQ(LitPairs(), std::vector<std::string>(lit.begin() + 1, lit.end()));
        world_.fps = 25;
        Enqueue(Connection(2, at(0), at(1)));
        Step();
        EXPECT_EQ(LitPairs(), lit);
        table_->DecayConnections();
        EXPECT_EQ(table_->GetListedLineCount(), lit.size() + 1);
        EXPECT_EQ(Plain(at(1), at(0)), 24);
        EXPECT_EQ(Plain(at(3), at(0)), 23);

        // Every line stopped: the next decay empties the list.
        for (int k = 0; k < kObjects - 1; ++k)
            Enqueue(kill(k));
        Step();
        EXPECT_TRUE(LitPairs().empty());
        table_->DecayConnections();
        EXPECT_EQ(table_->GetListedLineCount(), 0u);
    }
}

struct HighestIdCase {
    const char* what;
    std::vector<Frame> frames;
    int usedIds; // the highest id in use + 1 afterwards
    const char* printed = "";
};

TEST_F(TableStepsTest, TheHighestIdFollowsCreateAndKill) {
    const HighestIdCase cases[] = {
        {"a CREATE of another type raises it", {Create(0, "a"), Create(5, "x", "TRUCK")}, 6},
        {"a KILL above it does nothing",
         {Create(2, "a"), Writer(MessageType::KILL).U16(4).Finish()},
         3},
        {"the KILL of the highest falls to the largest id with an object",
         {Create(0, "a"), Create(2, "b"), Create(5, "x", "TRUCK"),
          Writer(MessageType::KILL).U16(5).Finish()},
         3},
        {"the KILL of the last object leaves none",
         {Create(3, "a"), Writer(MessageType::KILL).U16(3).Finish()},
         0},
        {"an id at the capacity is refused",
         {Create(8, "far")},
         0,
         "\nError: Object ID is too big!\n\n"},
        {"the last id below the capacity is taken", {Create(7, "near")}, 8},
    };
    for (const HighestIdCase& c : cases) {
        SCOPED_TRACE(c.what);
        Enqueue(Writer(MessageType::RESET).Finish());
        Step();
        Enqueue(c.frames);
        std::string printed;
        {
            const ConsoleCapture console;
            Step();
            printed = console.Text();
        }
        EXPECT_EQ(table_->GetUsedIdCount(), c.usedIds);
        EXPECT_EQ(printed, c.printed);
    }
}

// A visibility message clears only what the one before it set, unless every pair saw each other:
// whatever came between (a reset, KILLs, CREATEs over an object, diagonal pairs, pairs named twice
// or outside the table), all N × N bytes, above the diagonal too, are those of a model that
// clears the whole matrix for each message.
TEST_F(TableStepsTest, EachVisibilityLeavesTheBytesOfItsOwnPairsWhateverCameBefore) {
    constexpr int kSteps = 3000;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Enqueue(Writer(MessageType::RESET).Finish());
        Step();
        std::vector<std::uint8_t> model(kCapacity * kCapacity, 1);
        std::vector<bool> objects(kCapacity, false);
        int highest = -1;
        const auto clearPairsOf = [&](int id) {
            for (int k = 0; k < kCapacity; ++k)
                model[id * kCapacity + k] = model[k * kCapacity + id] = 0;
        };
        std::mt19937 random(seed);
        const auto pick = [&](int below) {
            return std::uniform_int_distribution<int>(0, below - 1)(random);
        };
        for (int step = 0; step < kSteps; ++step) {
            const int what = pick(10);
            const int id = pick(kCapacity);
            std::string done;
            if (what < 5) {
                // Ids up to N, so that some pairs fall outside the table.
                std::vector<int> ids;
                for (int k = 2 * pick(8); k > 0; --k)
                    ids.push_back(pick(kCapacity + 1));
                std::fill(model.begin(), model.end(), 0);
                done = "VISIBILITY";
                for (std::size_t k = 0; k < ids.size(); k += 2) {
                    const int a = ids[k];
                    const int b = ids[k + 1];
                    done += " " + std::to_string(a) + "," + std::to_string(b);
                    if (a < kCapacity && b < kCapacity)
                        model[std::max(a, b) * kCapacity + std::min(a, b)] = 1;
                }
                Enqueue(Visibility(ids));
            } else if (what < 6) {
                done = "RESET";
                Enqueue(Writer(MessageType::RESET).Finish());
                std::fill(model.begin(), model.end(), 1);
                std::fill(objects.begin(), objects.end(), false);
                highest = -1;
            } else if (what < 8) {
                done = "KILL " + std::to_string(id);
                Enqueue(Writer(MessageType::KILL).U16(id).Finish());
                if (id <= highest) {
                    objects[id] = false;
                    clearPairsOf(id);
                    while (highest >= 0 && !objects[highest])
                        --highest;
                }
            } else {
                done = "CREATE " + std::to_string(id);
                Enqueue(Create(id, "Car"));
                if (objects[id])
                    clearPairsOf(id);
                objects[id] = true;
                highest = std::max(highest, id);
            }
            Step();
            SCOPED_TRACE("step " + std::to_string(step) + ": " + done);
            for (int i = 0; i < kCapacity * kCapacity; ++i)
                ASSERT_EQ(table_->GetVisibility()[i], model[i]) << "byte " << i;
        }
    }
}

} // namespace
