// The line passes on a table whose pair index passes the range of an int: N = 46,341, the last
// two ids. The visibility matrix alone takes 2.1 GB, so this runs on its own.
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "shell/pair_lines.h"
#include "tests/protocol/world_fixture.h"

#include <string>
#include <vector>

namespace {

// The pair index of the last two ids, higher first, is 46,340 × 46,341 + 46,339 = 2,147,488,279,
// which is 4,632 past 2,147,483,647.
constexpr int kLargeCapacity = 46341;

class PairLinesHeavyTest : public WorldTest {};

TEST_F(PairLinesHeavyTest, ThePairOfTheLastTwoIdsOfALargeTable) {
    // Packs r, g and b as 0xRRGGBB, so red is 255 << 16.
    CreatePalette([](int r, int g, int b) { return (r << 16) | (g << 8) | b; });
    // The old table is dropped before the new config, so the new table reads the larger
    // MAX_OBJECT_COUNT.
    table_.reset();
    UseConfig("MAX_OBJECT_COUNT=" + std::to_string(kLargeCapacity) +
              "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\nCONNECTION_TIMEOUT=1\n");
    table_ = std::make_unique<ObjectTable>();
    // Only the last two ids get objects.
    for (int id : {kLargeCapacity - 2, kLargeCapacity - 1})
        Enqueue(Writer(MessageType::CREATE)
                    .U16(static_cast<std::uint16_t>(id))
                    .Text("Car_" + std::to_string(id))
                    .Text("CAR")
                    .Text("tex")
                    .U16(0)
                    .Finish());
    Process();
    // 46,340 × 46,341 + 46,339 lies beyond INT_MAX.
    ASSERT_GT(table_->PairIndex(kLargeCapacity - 1, kLargeCapacity - 2), std::size_t{2147483647});
    ConnectionMessage connection;
    connection.type = 1;
    connection.id1 = kLargeCapacity - 1;
    connection.id2 = kLargeCapacity - 2;
    table_->ApplyConnection(connection);

    std::vector<std::string> lines;
    // No visibility message has come, so the pair sees itself as visible; its coloured connection
    // of type 1 draws a thick red line instead of the accessibility colour 7.
    ForEachPairLine(*table_, LinePass::AccessibilityAndCommunication, 7,
                    [&](DisplayedObject& first, DisplayedObject& second, int colour, bool thick) {
                        lines.push_back(std::to_string(first.GetId()) + "-" +
                                        std::to_string(second.GetId()) + " " +
                                        std::to_string(colour) + (thick ? " thick" : " thin"));
                    });
    // Exactly one line, with the higher id first.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"46340-46339 " + std::to_string(255 << 16) + " thick"}));
}

} // namespace
