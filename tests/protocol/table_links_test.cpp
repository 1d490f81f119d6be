// The object table's pairs: communication lines lit, counted down and cleared; visibility and the
// relay objects chosen from it.
#include "tests/protocol/allocation_counter.h"
#include "tests/protocol/world_fixture.h"

#include "base/main_thread.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/visibility_matrix.h"

#include <algorithm>
#include <climits>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kObjects = 5; // ids 0 to 4 have an object; the capacity is 8

int Pack(int red, int green, int blue) {
    return (red << 16) | (green << 8) | blue;
}

std::unique_ptr<ConnectionMessage> Connection(int type, int id1, int id2) {
    auto message = std::make_unique<ConnectionMessage>();
    message->type = static_cast<std::uint8_t>(type);
    message->id1 = static_cast<std::uint16_t>(id1);
    message->id2 = static_cast<std::uint16_t>(id2);
    return message;
}

std::unique_ptr<VisibilityMessage> Visibility(std::vector<std::uint16_t> ids) {
    auto message = std::make_unique<VisibilityMessage>();
    message->ids = std::move(ids);
    return message;
}

class TableLinksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CreatePalette(Pack);
        OpenTable("0.5");
    }

    // A new table of the capacity whose lines last timeout seconds (the text of
    // CONNECTION_TIMEOUT), with an object for each of the ids 0 to 4.
    void OpenTable(const std::string& timeout, int capacity = kCapacity) {
        table_.reset();
        UseConfig("MAX_OBJECT_COUNT=" + std::to_string(capacity) +
                  "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\nCONNECTION_TIMEOUT=" + timeout +
                  "\n");
        table_ = std::make_unique<ObjectTable>();
        for (int id = 0; id < kObjects; ++id) {
            Enqueue(Writer(MessageType::CREATE)
                        .U16(id)
                        .Text("Car_" + std::to_string(id))
                        .Text("CAR")
                        .Text("tex")
                        .U16(0)
                        .Finish());
        }
        Process();
    }

    StandInObject& Object(int id) { return static_cast<StandInObject&>(*table_->GetObject(id)); }
    int Plain(int a, int b) const { return table_->GetConnectionTimers()[table_->PairIndex(a, b)]; }
    int Coloured(int a, int b) const {
        return table_->GetColouredTimers()[table_->PairIndex(a, b)];
    }
    int Colour(int a, int b) const {
        return table_->GetConnectionColours()[table_->PairIndex(a, b)];
    }
    bool Sees(int a, int b) const { return table_->GetVisibility()[table_->PairIndex(a, b)] != 0; }
    // Every timer of the N × N matrices that is not 0.
    int RunningTimers() const {
        int running = 0;
        for (int i = 0; i < kCapacity * kCapacity; ++i)
            running +=
                (table_->GetConnectionTimers()[i] != 0) + (table_->GetColouredTimers()[i] != 0);
        return running;
    }
    // The ids from 0 to 4 whose objects carry the relay flag.
    std::vector<int> Relays() {
        std::vector<int> relays;
        for (int id = 0; id < kObjects; ++id) {
            if (Object(id).relayFlag)
                relays.push_back(id);
        }
        return relays;
    }
};

struct ConnectionCase {
    int type;
    int id1;
    int id2;
    int plain; // the pair's timers and colour afterwards
    int coloured;
    int colour;
};

TEST_F(TableLinksTest, AConnectionLightsThePlainOrTheColouredLineOfItsPair) {
    const int red = Pack(255, 0, 0);
    const int tan = Pack(255, 222, 173);
    // 25 frames per second × 0.5 s = 12.5 frames, of which 12 are whole.
    const ConnectionCase cases[] =
        {
            {2, 1, 0, 12, 0, 0},  {1, 2, 1, 0, 12, red},  {0, 0, 2, 12, 0, 0},
            {11, 3, 0, 12, 0, 0}, {10, 4, 3, 0, 12, tan}, {255, 0, 4, 12, 0, 0},
            {2, 2, 2, 12, 0, 0}, // an object with itself: the diagonal entry
        };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " between " + std::to_string(c.id1) +
                     " and " + std::to_string(c.id2));
        table_->ApplyConnection(*Connection(c.type, c.id1, c.id2));
        EXPECT_EQ(Plain(c.id1, c.id2), c.plain);
        EXPECT_EQ(Coloured(c.id1, c.id2), c.coloured);
        EXPECT_EQ(Colour(c.id1, c.id2), c.colour);
    }

    // Each timer of a pair starts again from full; the other one is left. A restarted pair
    // still loses one frame per frame.
    for (int frame = 0; frame < 4; ++frame)
        table_->DecayConnections();
    table_->ApplyConnection(*Connection(2, 2, 1));
    EXPECT_EQ(Plain(2, 1), 12);
    EXPECT_EQ(Coloured(2, 1), 8);
    EXPECT_EQ(Colour(2, 1), red);
    table_->ApplyConnection(*Connection(1, 1, 2));
    table_->DecayConnections();
    EXPECT_EQ(Plain(2, 1), 11);
    EXPECT_EQ(Coloured(2, 1), 11);

    // Without an object at either end, or outside the table: nothing.
    const int before = RunningTimers();
    for (const auto& [a, b] : {std::pair{0, 5}, {6, 1}, {0, 8}, {65535, 65535}})
        table_->ApplyConnection(*Connection(1, a, b));
    EXPECT_EQ(RunningTimers(), before);
}

struct TimeoutCase {
    const char* timeout; // CONNECTION_TIMEOUT as written
    int fps;
    int frames;
};

TEST_F(TableLinksTest, ALineLastsTheFrameRateTimesTheTimeoutInWholeFrames) {
    const TimeoutCase cases[] = {
        {"0.5", 25, 12}, {"1.0", 30, 30}, {"0.999", 1, 0},
        {"2", 0, 0},     {"", 25, 0},     {"86400", 30000, INT_MAX},
    };
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(std::string("timeout ") + c.timeout + " at " + std::to_string(c.fps));
        OpenTable(c.timeout);
        world_.fps = c.fps;
        table_->ApplyConnection(*Connection(2, 1, 0));
        EXPECT_EQ(Plain(1, 0), c.frames);
        table_->ApplyConnection(*Connection(3, 1, 0));
        EXPECT_EQ(Coloured(1, 0), c.frames);
    }

    // A restart at a frame rate that gives no whole frame stops the line; lit again, it counts
    // down one frame per frame.
    OpenTable("0.5");
    table_->ApplyConnection(*Connection(2, 1, 0));
    world_.fps = 1;
    table_->ApplyConnection(*Connection(2, 1, 0));
    EXPECT_EQ(Plain(1, 0), 0);
    world_.fps = 25;
    table_->ApplyConnection(*Connection(2, 1, 0));
    table_->DecayConnections();
    EXPECT_EQ(Plain(1, 0), 11);

    // The time-out is read at the first connection and kept; the frame rate is asked each time.
    OpenTable("1");
    world_.fps = 25;
    table_->ApplyConnection(*Connection(2, 1, 0));
    UseConfig("MAX_OBJECT_COUNT=8\nCONNECTION_TIMEOUT=3\n");
    world_.fps = 10;
    table_->ApplyConnection(*Connection(2, 2, 0));
    EXPECT_EQ(Plain(1, 0), 25);
    EXPECT_EQ(Plain(2, 0), 10);

    // A time-out that would give no whole number of frames ends the program at that first
    // connection.
    for (const char* timeout : {"-1", "nan", "inf", "1e300"}) {
        SCOPED_TRACE(timeout);
        OpenTable(timeout);
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                table_->ApplyConnection(*Connection(2, 1, 0));
            },
            ::testing::ExitedWithCode(1),
            "^\nError: Config parameter \"CONNECTION_TIMEOUT\" out of range!\n\n$");
    }
}

TEST_F(TableLinksTest, DecayCountsEveryPairDownToZeroButNotTheDiagonal) {
    table_->ApplyConnection(*Connection(2, 1, 0));
    table_->ApplyConnection(*Connection(1, 4, 2));
    table_->ApplyConnection(*Connection(2, 3, 3));
    world_.fps = 2;
    table_->ApplyConnection(*Connection(2, 4, 3));

    table_->DecayConnections();
    EXPECT_EQ(Plain(1, 0), 11);
    EXPECT_EQ(Coloured(4, 2), 11);
    EXPECT_EQ(Plain(4, 3), 0);
    for (int frame = 0; frame < 20; ++frame)
        table_->DecayConnections();
    EXPECT_EQ(Plain(1, 0), 0) << "stops at 0";
    EXPECT_EQ(Coloured(4, 2), 0);
    EXPECT_EQ(Plain(4, 3), 0);
    EXPECT_EQ(Plain(3, 3), 12) << "a diagonal entry is never counted down";
    EXPECT_EQ(RunningTimers(), 1);
}

TEST_F(TableLinksTest, ClearingStopsEveryLineAndKeepsTheColours) {
    table_->ApplyConnection(*Connection(1, 1, 0));
    table_->ApplyConnection(*Connection(4, 4, 3));
    table_->ApplyConnection(*Connection(2, 4, 4));
    table_->ApplyConnection(*Connection(2, 2, 1));
    ASSERT_EQ(RunningTimers(), 4);

    table_->ClearConnections();
    EXPECT_EQ(RunningTimers(), 0);
    EXPECT_EQ(Colour(1, 0), Pack(255, 0, 0));
    EXPECT_EQ(Colour(4, 3), Pack(255, 0, 255));

    // Lines lit after a clear are cleared by the next one as well; a pair lit again counts down
    // one frame per frame.
    table_->ApplyConnection(*Connection(5, 3, 2));
    table_->ApplyConnection(*Connection(2, 4, 0));
    table_->ApplyConnection(*Connection(1, 1, 0));
    EXPECT_EQ(RunningTimers(), 3);
    table_->DecayConnections();
    EXPECT_EQ(Coloured(1, 0), 11);
    table_->ClearConnections();
    EXPECT_EQ(RunningTimers(), 0);
    EXPECT_EQ(Colour(3, 2), Pack(255, 255, 0));
}

struct LitOrderCase {
    const char* what;
    std::vector<std::pair<int, int>> lit; // in the order lit, 4 standing for the last id
    std::size_t beforeDecay;              // how many of them a decay follows
};

// The lit pass visits in the order of the higher id and then of the lower, however the lines
// were lit: all before the pass, or some before a decay and the rest after it, those interleaved
// with the first ones, so that the new ones must be sorted and merged in, in the pass and again
// by the next decay. The last of the five objects is id 4 of a table of 8, where so many new
// lines for so few ids are read off the timers, or id 1,023 of a table of 1,024, where they are
// sorted in.
TEST_F(TableLinksTest, TheLitPassVisitsInOrderWhateverTheOrderLit) {
    const std::vector<std::pair<int, int>> ordered = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
                                                      {3, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};
    const std::vector<std::pair<int, int>> reversed(ordered.rbegin(), ordered.rend());
    // Ids given the lower first, and the odd pairs of the order before the even ones, backwards.
    const std::vector<std::pair<int, int>> mixed = {{3, 4}, {1, 3}, {0, 3}, {2, 1}, {0, 1},
                                                    {2, 4}, {0, 4}, {3, 2}, {0, 2}, {1, 4}};
    const LitOrderCase cases[] = {
        {"in order, no decay", ordered, 0},
        {"backwards, no decay", reversed, 0},
        {"mixed, no decay", mixed, 0},
        {"in order, a decay after 5", ordered, 5},
        {"backwards, a decay after 5", reversed, 5},
        {"mixed, a decay after 5", mixed, 5},
        {"mixed, a decay after 1", mixed, 1},
        {"mixed, a decay after 9", mixed, 9},
    };
    for (const auto& [capacity, last] : {std::pair{kCapacity, 4}, {1024, 1023}}) {
        SCOPED_TRACE("last id " + std::to_string(last));
        OpenTable("0.5", capacity);
        Enqueue(Writer(MessageType::CREATE)
                    .U16(static_cast<std::uint16_t>(last))
                    .Text("Last")
                    .Text("CAR")
                    .Text("t")
                    .U16(0)
                    .Finish());
        Process();
        const auto id = [last](int id) { return id == 4 ? last : id; };
        std::vector<std::pair<int, int>> expected;
        for (const auto& [high, low] : ordered)
            expected.emplace_back(id(high), id(low));
        for (const LitOrderCase& c : cases) {
            SCOPED_TRACE(c.what);
            table_->ClearConnections();
            for (std::size_t k = 0; k < c.lit.size(); ++k) {
                if (k == c.beforeDecay && k > 0)
                    table_->DecayConnections();
                table_->ApplyConnection(*Connection(2, id(c.lit[k].first), id(c.lit[k].second)));
            }
            for (const char* when : {"lines lit since the decay", "after a decay"}) {
                SCOPED_TRACE(when);
                std::vector<std::pair<int, int>> visited;
                table_->ForEachVisibleLitPair(
                    [&](DisplayedObject& high, DisplayedObject& low, std::size_t index) {
                        EXPECT_EQ(index, table_->PairIndex(high.GetId(), low.GetId()));
                        visited.emplace_back(high.GetId(), low.GetId());
                    });
                EXPECT_EQ(visited, expected);
                table_->DecayConnections();
            }
            EXPECT_EQ(table_->GetListedLineCount(), expected.size());
        }
    }
}

TEST_F(TableLinksTest, VisibilityReplacesThePairsThatSeeEachOtherAndTheRelayGraph) {
    EXPECT_TRUE(Sees(7, 6)) << "every pair sees each other until the first visibility message";
    EXPECT_EQ(table_->GetRelayGraph(), nullptr);

    // 6 is below N but above the highest id, 9 is outside the table, the last id has no partner.
    table_->ApplyVisibility(*Visibility({0, 1, 2, 1, 3, 2, 3, 6, 9, 0, 1, 4, 4}));
    const std::vector<std::pair<int, int>> seen = {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {1, 4}};
    for (int a = 0; a < kCapacity; ++a) {
        for (int b = 0; b < a; ++b) {
            const bool listed =
                std::find(seen.begin(), seen.end(), std::pair{b, a}) != seen.end() ||
                std::find(seen.begin(), seen.end(), std::pair{a, b}) != seen.end();
            EXPECT_EQ(Sees(a, b), listed) << a << ", " << b;
        }
    }
    const VisibilityMatrix* graph = table_->GetRelayGraph();
    ASSERT_NE(graph, nullptr);
    VisibilityMatrix expected(kObjects);
    for (const auto& [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {1, 4}})
        expected.Set(a, b, 1);
    EXPECT_TRUE(graph->Equals(expected));
    EXPECT_EQ(Relays(), std::vector<int>{}) << "relay dots are off: nothing chosen";

    // The next message replaces both.
    table_->ApplyVisibility(*Visibility({4, 3}));
    EXPECT_FALSE(Sees(1, 0));
    EXPECT_TRUE(Sees(4, 3));
    VisibilityMatrix next(kObjects);
    next.Set(3, 4, 1);
    EXPECT_TRUE(table_->GetRelayGraph()->Equals(next));
}

// The matrix has rows for the ids 0 to N - 1 only: a pair with the id N changes no pair and
// writes nothing past the matrix. Such a write lands in the spare bytes that the heap's block
// holds beyond the N × N it was asked for, where only a sanitizer build would notice it: so the
// test marks those bytes and finds them as they were.
TEST_F(TableLinksTest, APairWithTheIdNChangesNothingInsideOrPastTheMatrix) {
    table_->ApplyVisibility(*Visibility({1, 2}));
    // calloc made the matrix, writable; the table hands it out read-only.
    auto* matrix = const_cast<std::uint8_t*>(table_->GetVisibility());
    const std::size_t pairs = std::size_t{kCapacity} * kCapacity;
    const std::size_t block = malloc_usable_size(matrix);
    std::fill(matrix + pairs, matrix + block, std::uint8_t{0xA5});

    // N with 0, with N - 1 and with an id between; then a pair of the table.
    table_->ApplyVisibility(
        *Visibility({kCapacity, 0, kCapacity - 1, kCapacity, 3, kCapacity, 1, 2}));
    for (int a = 0; a < kCapacity; ++a) {
        for (int b = 0; b <= a; ++b)
            EXPECT_EQ(Sees(a, b), a == 2 && b == 1) << a << ", " << b;
    }
    for (std::size_t i = pairs; i < block; ++i)
        EXPECT_EQ(matrix[i], 0xA5) << "byte " << i - pairs << " past the matrix";
    VisibilityMatrix expected(kObjects);
    expected.Set(1, 2, 1);
    EXPECT_TRUE(table_->GetRelayGraph()->Equals(expected));
}

TEST_F(TableLinksTest, RelaysAreChosenWhenShownAndMarkedOnTheObjectsOfTheGraph) {
    Object(2).relayFlag = true;
    table_->ComputeRelays();
    EXPECT_EQ(Relays(), std::vector<int>{2}) << "no graph yet: nothing changes";

    // The path 0-1-2-3 with 4 hanging from 1: 1 and 2 are the relays.
    const auto path = Visibility({0, 1, 1, 2, 2, 3, 1, 4});
    table_->ApplyVisibility(*path);
    EXPECT_EQ(Relays(), std::vector<int>{2}) << "relay dots off: the flags stay";
    table_->ComputeRelays(); // as the application does when the dots are switched on
    EXPECT_EQ(Relays(), (std::vector<int>{1, 2}));

    world_.relayDots = true;
    table_->ApplyVisibility(*Visibility({0, 1, 0, 2, 0, 3, 0, 4}));
    EXPECT_EQ(Relays(), std::vector<int>{0});

    // An object above the graph keeps its flag until a graph of its size comes.
    Enqueue(Writer(MessageType::CREATE).U16(6).Text("Car_6").Text("CAR").Text("t").U16(0).Finish());
    Process();
    Object(6).relayFlag = true;
    table_->ComputeRelays();
    EXPECT_TRUE(Object(6).relayFlag);
    table_->ApplyVisibility(*path);
    EXPECT_EQ(table_->GetRelayGraph()->GetSize(), 7);
    EXPECT_FALSE(Object(6).relayFlag);
    EXPECT_EQ(Relays(), (std::vector<int>{1, 2}));

    // An object at the last id of the table: the graph spans every id, and the marking stops
    // there. With an odd capacity no spare bytes lie behind the table's array of objects, so a
    // read one id past it meets the heap's own bookkeeping in any build.
    OpenTable("0.5", 7);
    Enqueue(Writer(MessageType::CREATE).U16(6).Text("Last").Text("CAR").Text("t").U16(0).Finish());
    Process();
    table_->ApplyVisibility(*Visibility({0, 6, 6, 1}));
    EXPECT_EQ(table_->GetRelayGraph()->GetSize(), 7);
    EXPECT_TRUE(Object(6).relayFlag);
    EXPECT_EQ(Relays(), std::vector<int>{});
}

// A program on its way out stops the choice at once: whether it follows a visibility message or
// the dots are switched on, every object keeps the flag it had; once the program goes on, the
// choice marks them again.
TEST_F(TableLinksTest, AChoiceThatTheProgramsEndStopsMarksNothing) {
    world_.relayDots = true;
    table_->ApplyVisibility(*Visibility({0, 1, 1, 2, 2, 3, 1, 4}));
    ASSERT_EQ(Relays(), (std::vector<int>{1, 2}));

    world_.quitting = true;
    table_->ApplyVisibility(*Visibility({0, 1, 0, 2, 0, 3, 0, 4}));
    EXPECT_EQ(Relays(), (std::vector<int>{1, 2})) << "after a visibility message";
    table_->ComputeRelays();
    EXPECT_EQ(Relays(), (std::vector<int>{1, 2})) << "on switching the dots on";

    world_.quitting = false;
    table_->ComputeRelays();
    EXPECT_EQ(Relays(), std::vector<int>{0});
}

using TableRelaysDeathTest = WorldTest;

// A heap without room for what the choice needs ends the program, under the main thread's
// handler, with its line and exit code 1, whether the choice follows a visibility message in the
// frame or the dots are switched on: the table lets the failure through. The graph, a star of
// 1,000 ids around id 0, gives each of its 498,501 pairs of leaves the centre as common
// neighbour: whichever way the choice finds the sets, it needs blocks of more than 64 KB (a row
// of 1,000 bits for each vertex, or lists of the sets), refused, while every other block of the
// processing is far smaller.
TEST_F(TableRelaysDeathTest, AChoiceWithoutMemoryEndsTheProgram) {
    constexpr int kIds = 1000;
    constexpr std::size_t kHeapRoom = std::size_t{64} << 10;
    FrameWriter star(static_cast<std::uint8_t>(MessageType::VISIBILITY));
    for (int leaf = 1; leaf < kIds; ++leaf)
        star.U16(0).U16(static_cast<std::uint16_t>(leaf));
    const Frame visibility = star.Finish();
    const struct {
        const char* name;
        bool dotsShown; // when the visibility message is processed
    } cases[] = {{"in the frame's processing", true}, {"on switching the dots on", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table_.reset();
        UseConfig("MAX_OBJECT_COUNT=" + std::to_string(kIds) +
                  "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\nCONNECTION_TIMEOUT=0.5\n");
        table_ = std::make_unique<ObjectTable>();
        // The frame's processing as both programs run it; no object is made, but the id counts
        // as in use, so the graph has all 400 vertices.
        Enqueue(Writer(MessageType::CREATE)
                    .U16(kIds - 1)
                    .Text("Car")
                    .Text("CAR")
                    .Text("tex")
                    .U16(0)
                    .Finish());
        table_->ProcessWith(nullptr);
        world_.relayDots = c.dotsShown;
        Enqueue(visibility);
        if (!c.dotsShown) {
            ForgetLargestAllocation();
            table_->ProcessWith(nullptr);
            EXPECT_LT(LargestAllocation(), kHeapRoom) << "the processing without the choice";
        }
        ASSERT_EQ(table_->GetRelayGraph() ? table_->GetRelayGraph()->GetSize() : 0,
                  c.dotsShown ? 0 : kIds);
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                RefuseAllocationsAbove(kHeapRoom);
                RunMainThread([&] {
                    if (c.dotsShown)
                        table_->ProcessWith(nullptr);
                    else
                        table_->ComputeRelays(); // as the S key does
                });
            },
            ::testing::ExitedWithCode(1), "Error: Not enough memory!");
    }
}

} // namespace
