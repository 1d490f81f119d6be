// The line passes' walk over the object table's pairs, as both programs draw their lines: which
// pairs get which line in each pass, in which order, and only between ids that have an object;
// and, through random messages, the lines against those of a walk over every pair of a model of
// the table.
#include "protocol/palette.h"
#include "protocol/program_steps.h"
#include "protocol/table_messages.h"
#include "shell/pair_lines.h"
#include "tests/protocol/world_fixture.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kAccessibility = 777;

int Pack(int red, int green, int blue) {
    return (red << 16) | (green << 8) | blue;
}

// Each line drawn as "i-j colour thick|thin", i's object first.
std::vector<std::string> Lines(const ObjectTable& table, LinePass pass) {
    std::vector<std::string> lines;
    ForEachPairLine(table, pass, kAccessibility,
                    [&](DisplayedObject& first, DisplayedObject& second, int colour, bool thick) {
                        lines.push_back(std::to_string(first.GetId()) + "-" +
                                        std::to_string(second.GetId()) + " " +
                                        std::to_string(colour) + (thick ? " thick" : " thin"));
                    });
    return lines;
}

class PairLinesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CreatePalette(Pack);
    }
    // A table of that capacity with an object at each of the ids.
    void OpenTable(int capacity, const std::vector<int>& ids) {
        table_.reset();
        UseConfig("MAX_OBJECT_COUNT=" + std::to_string(capacity) +
                  "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\nCONNECTION_TIMEOUT=1\n");
        table_ = std::make_unique<ObjectTable>();
        for (int id : ids)
            Enqueue(Writer(MessageType::CREATE)
                        .U16(static_cast<std::uint16_t>(id))
                        .Text("Car_" + std::to_string(id))
                        .Text("CAR")
                        .Text("tex")
                        .U16(0)
                        .Finish());
        Process();
    }
    void Connect(int type, int a, int b) {
        ConnectionMessage message;
        message.type = static_cast<std::uint8_t>(type);
        message.id1 = static_cast<std::uint16_t>(a);
        message.id2 = static_cast<std::uint16_t>(b);
        table_->ApplyConnection(message);
    }
};

TEST_F(PairLinesTest, EachPassDrawsItsLinesBetweenObjectsThatSeeEachOther) {
    // Id 3 has no object; 5 is the highest id in use.
    OpenTable(8, {0, 1, 2, 4, 5});
    VisibilityMessage visibility;
    // (1,0) (2,0) (2,1) (4,0) (5,2) (5,4) see each other, in no order and (1,0) twice; the
    // other pairs do not, and an object with itself draws nothing.
    visibility.ids = {5, 4, 1, 0, 2, 1, 4, 0, 0, 1, 5, 2, 2, 0, 3, 0, 2, 2};
    table_->ApplyVisibility(visibility);
    // Plain lines (type 2) and coloured ones (type 1, red), seen and unseen.
    Connect(2, 2, 0);
    Connect(1, 2, 1);
    Connect(2, 4, 0);
    Connect(1, 4, 0);
    Connect(2, 4, 2);
    Connect(1, 5, 0);
    Connect(2, 5, 1);
    Connect(1, 5, 1);
    Connect(2, 5, 4);
    const std::string green = std::to_string(Pack(0, 255, 0));
    const std::string red = std::to_string(Pack(255, 0, 0));
    const std::string access = std::to_string(kAccessibility);

    struct Case {
        LinePass pass;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {LinePass::Accessibility,
         {"1-0 " + access + " thin", "2-0 " + access + " thin", "2-1 " + access + " thin",
          "4-0 " + access + " thin", "5-2 " + access + " thin", "5-4 " + access + " thin"}},
        {LinePass::Communication,
         {"2-0 " + green + " thin", "2-1 " + red + " thick", "4-0 " + red + " thick",
          "5-4 " + green + " thin"}},
        {LinePass::AccessibilityAndCommunication,
         {"1-0 " + access + " thin", "2-0 " + green + " thin", "2-1 " + red + " thick",
          "4-0 " + red + " thick", "5-2 " + access + " thin", "5-4 " + green + " thin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(*table_, c.pass), c.lines) << static_cast<int>(c.pass);

    // Lines that ran out draw no communication line.
    table_->ClearConnections();
    EXPECT_TRUE(Lines(*table_, LinePass::Communication).empty());
}

TEST_F(PairLinesTest, TheTogglesChooseThePass) {
    EXPECT_EQ(LinePassFor(true, true), LinePass::AccessibilityAndCommunication);
    EXPECT_EQ(LinePassFor(true, false), LinePass::Accessibility);
    EXPECT_EQ(LinePassFor(false, true), LinePass::Communication);
    EXPECT_EQ(LinePassFor(false, false), std::nullopt);
}

TEST_F(PairLinesTest, AnIdWithoutObjectDrawsNothing) {
    OpenTable(8, {0, 6});
    // Every pair sees every other until the first visibility message.
    EXPECT_EQ(Lines(*table_, LinePass::Accessibility),
              (std::vector<std::string>{"6-0 " + std::to_string(kAccessibility) + " thin"}));
    OpenTable(8, {7});
    EXPECT_TRUE(Lines(*table_, LinePass::AccessibilityAndCommunication).empty());
}

// Makes a stand-in object for a CREATE of type "CAR" and none for other types.
class CarSteps : public ProgramSteps {
public:
    explicit CarSteps(WorldStandIn& world) : world_(world) {}

    DisplayedObject* MakeObject(const CreateMessage& message) override {
        return message.type == "CAR" ? world_.MakeObject(message.name, message.id) : nullptr;
    }
    void OpenFreeBatchWindow(SetBatchInfoMessage&) override {}

private:
    WorldStandIn& world_;
};

// The table as the rules of the messages leave it, kept entry by entry over the model's own ids
// 0 to n - 1, which stand for the table's ids in ids (ascending): which ids have an object, the
// highest id in use, and per pair (the higher id first) its visibility, both timers and the
// colour.
struct TableModel {
    explicit TableModel(const std::vector<int>& tableIds)
        : n(static_cast<int>(tableIds.size())), ids(tableIds), objects(n), sees(Entries(), 1),
          plain(Entries()), coloured(Entries()), colour(Entries()) {}
    std::size_t Entries() const { return static_cast<std::size_t>(n) * n; }
    std::size_t At(int a, int b) const {
        return static_cast<std::size_t>(std::max(a, b)) * n + std::min(a, b);
    }
    void ClearPairsOf(int id) {
        for (int k = 0; k < n; ++k)
            for (std::vector<int>* matrix : {&sees, &plain, &coloured, &colour})
                (*matrix)[At(id, k)] = 0;
    }
    // The table's ids of a pair, "i-j".
    std::string Pair(int i, int j) const {
        return std::to_string(ids[i]) + "-" + std::to_string(ids[j]);
    }
    // The lines of the pass from a walk over every pair of the ids in use.
    std::vector<std::string> Lines(LinePass pass) const {
        const int green = GetPaletteColor(PaletteColor::Green);
        std::vector<std::string> lines;
        const auto add = [&](int i, int j, int colour, bool thick) {
            lines.push_back(Pair(i, j) + " " + std::to_string(colour) +
                            (thick ? " thick" : " thin"));
        };
        for (int i = 0; i <= highest; ++i) {
            for (int j = 0; j < i; ++j) {
                const std::size_t at = At(i, j);
                if (!objects[i] || !objects[j] || !sees[at])
                    continue;
                if (pass != LinePass::Accessibility && coloured[at] > 0)
                    add(i, j, colour[at], true);
                else if (pass != LinePass::Accessibility && plain[at] > 0)
                    add(i, j, green, false);
                else if (pass != LinePass::Communication)
                    add(i, j, kAccessibility, false);
            }
        }
        return lines;
    }

    // The pairs that the lit pass visits: both ids with an object, seeing each other, a timer
    // above 0, in the order of the lines.
    std::vector<std::string> LitPairs() const {
        std::vector<std::string> pairs;
        for (int i = 0; i <= highest; ++i)
            for (int j = 0; j < i; ++j)
                if (objects[i] && objects[j] && sees[At(i, j)] &&
                    (plain[At(i, j)] > 0 || coloured[At(i, j)] > 0))
                    pairs.push_back(Pair(i, j));
        return pairs;
    }
    // Every entry, the diagonal and the ids above the highest in use included, with a timer
    // above 0.
    std::size_t RunningEntries() const {
        std::size_t running = 0;
        for (std::size_t at = 0; at < Entries(); ++at)
            running += plain[at] > 0 || coloured[at] > 0;
        return running;
    }

    int n;
    std::vector<int> ids;
    int highest = -1;
    std::vector<bool> objects;
    std::vector<int> sees;
    std::vector<int> plain;
    std::vector<int> coloured;
    std::vector<int> colour;
};

// Messages, frames of decay and clearings drawn at random, each followed by a comparison of the
// table and of every pass with the model. Lines last 5 frames at 25 frames per second and none at
// 1; objects are made, replaced, killed, and dropped by their owner without a KILL, so that a
// line can outlive the highest id in use. The five ids fill a small table, where the lines lit
// since a decay are read off the timers, or are spread over a large one, where they are sorted
// into the list; some visibility pairs name the id N, outside the table.
TEST_F(PairLinesTest, EveryPassDrawsWhatAWalkOverEveryPairOfTheModelDraws) {
    constexpr int kIds = 5;
    constexpr int kSteps = 5000;
    const struct {
        int capacity;
        std::vector<int> ids; // the table's ids of the model's, and N last
    } layouts[] = {{5, {0, 1, 2, 3, 4, 5}}, {240, {0, 60, 120, 180, 239, 240}}};
    CarSteps steps(world_);
    for (const auto& layout : layouts) {
        const std::vector<int>& ids = layout.ids;
        const std::vector<int> modelIds(ids.begin(), ids.begin() + kIds);
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("capacity " + std::to_string(layout.capacity) + ", seed " +
                         std::to_string(seed));
            table_.reset();
            UseConfig("MAX_OBJECT_COUNT=" + std::to_string(layout.capacity) +
                      "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\nCONNECTION_TIMEOUT=0.2\n");
            table_ = std::make_unique<ObjectTable>();
            TableModel model(modelIds);
            std::mt19937 random(seed);
            const auto pick = [&](int below) {
                return std::uniform_int_distribution<int>(0, below - 1)(random);
            };
            const auto apply = [&](const Frame& frame) {
                Enqueue(frame);
                table_->ProcessWith(&steps);
                TakeTranscript();
            };
            const auto wire = [&](int id) { return static_cast<std::uint16_t>(ids[id]); };
            for (int step = 0; step < kSteps; ++step) {
                const int what = pick(20);
                const int id = pick(kIds);
                std::string done;
                if (what < 3) {
                    const bool car = pick(4) != 0;
                    done = "CREATE " + std::to_string(ids[id]) + (car ? "" : " of another type");
                    apply(Writer(MessageType::CREATE)
                              .U16(wire(id))
                              .Text("Car")
                              .Text(car ? "CAR" : "TRUCK")
                              .Text("tex")
                              .U16(0)
                              .Finish());
                    model.highest = std::max(model.highest, id);
                    if (car && model.objects[id])
                        model.ClearPairsOf(id);
                    model.objects[id] = model.objects[id] || car;
                } else if (what < 5) {
                    done = "KILL " + std::to_string(ids[id]);
                    apply(Writer(MessageType::KILL).U16(wire(id)).Finish());
                    if (id <= model.highest) {
                        model.objects[id] = false;
                        model.ClearPairsOf(id);
                        if (id == model.highest)
                            while (model.highest >= 0 && !model.objects[model.highest])
                                --model.highest;
                    }
                } else if (what < 12) {
                    // One to three lines of a frame, so that a frame can light them in any order.
                    world_.fps = pick(5) == 0 ? 1 : 25;
                    FrameWriter connections = Writer(MessageType::CONNECTION);
                    done = "CONNECTION at " + std::to_string(world_.fps) + ":";
                    for (int line = pick(3); line >= 0; --line) {
                        const int code = pick(12);
                        const int a = pick(kIds);
                        const int b = pick(kIds);
                        connections.U8(static_cast<std::uint8_t>(code)).U16(wire(a)).U16(wire(b));
                        done += " " + std::to_string(code) + " " + model.Pair(a, b);
                        if (!model.objects[a] || !model.objects[b])
                            continue;
                        const std::size_t at = model.At(a, b);
                        const int frames = world_.fps == 25 ? 5 : 0;
                        if (code == 2 || code < 1 || code > 10) {
                            model.plain[at] = frames;
                        } else {
                            model.coloured[at] = frames;
                            model.colour[at] =
                                ColorFromCode(code, GetPaletteColor(PaletteColor::Green));
                        }
                    }
                    apply(connections.Finish());
                } else if (what < 13) {
                    FrameWriter visibility = Writer(MessageType::VISIBILITY);
                    std::fill(model.sees.begin(), model.sees.end(), 0);
                    done = "VISIBILITY";
                    for (int pair = pick(12); pair > 0; --pair) {
                        const int a = pick(kIds + 1);
                        const int b = pick(kIds + 1);
                        visibility.U16(wire(a)).U16(wire(b));
                        done += " " + std::to_string(ids[a]) + "," + std::to_string(ids[b]);
                        if (a < kIds && b < kIds)
                            model.sees[model.At(a, b)] = 1;
                    }
                    apply(visibility.Finish());
                } else if (what < 14) {
                    if (pick(3) != 0)
                        continue;
                    done = "RESET";
                    apply(Writer(MessageType::RESET).Finish());
                    model = TableModel(modelIds);
                } else if (what < 18) {
                    done = "decay";
                    table_->DecayConnections();
                    for (int i = 0; i <= model.highest; ++i)
                        for (int j = 0; j < i; ++j)
                            for (std::vector<int>* timers : {&model.plain, &model.coloured})
                                (*timers)[model.At(i, j)] =
                                    std::max((*timers)[model.At(i, j)] - 1, 0);
                } else if (what < 19) {
                    done = "clear";
                    table_->ClearConnections();
                    std::fill(model.plain.begin(), model.plain.end(), 0);
                    std::fill(model.coloured.begin(), model.coloured.end(), 0);
                } else {
                    if (!model.objects[id])
                        continue;
                    done = "drop " + std::to_string(ids[id]);
                    table_->DropObject(table_->GetObject(ids[id]));
                    model.objects[id] = false;
                }

                SCOPED_TRACE("step " + std::to_string(step) + ": " + done);
                ASSERT_EQ(table_->GetUsedIdCount(), model.highest < 0 ? 0 : ids[model.highest] + 1);
                for (int a = 0; a < kIds; ++a) {
                    for (int b = 0; b <= a; ++b) {
                        const std::size_t index = table_->PairIndex(ids[a], ids[b]);
                        const std::size_t at = model.At(a, b);
                        const std::string pair = model.Pair(a, b);
                        ASSERT_EQ(table_->GetVisibility()[index], model.sees[at]) << pair;
                        ASSERT_EQ(table_->GetConnectionTimers()[index], model.plain[at]) << pair;
                        ASSERT_EQ(table_->GetColouredTimers()[index], model.coloured[at]) << pair;
                        ASSERT_EQ(table_->GetConnectionColours()[index], model.colour[at]) << pair;
                    }
                }
                for (LinePass pass : {LinePass::Accessibility, LinePass::Communication,
                                      LinePass::AccessibilityAndCommunication})
                    ASSERT_EQ(Lines(*table_, pass), model.Lines(pass)) << static_cast<int>(pass);
                // The lit walk itself, which the communication pass filters again, and the list
                // of lines: every running entry once, and after a decay nothing else.
                std::vector<std::string> lit;
                table_->ForEachVisibleLitPair([&](DisplayedObject& high, DisplayedObject& low,
                                                  std::size_t) {
                    lit.push_back(std::to_string(high.GetId()) + "-" + std::to_string(low.GetId()));
                });
                ASSERT_EQ(lit, model.LitPairs());
                if (done == "decay")
                    ASSERT_EQ(table_->GetListedLineCount(), model.RunningEntries());
                else
                    ASSERT_GE(table_->GetListedLineCount(), model.RunningEntries());
            }
        }
    }
}

} // namespace
