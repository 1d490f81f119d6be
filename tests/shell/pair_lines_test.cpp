// The line passes' walk over the object table's pairs, as both programs draw their lines: which
// pairs get which line in each pass, in which order, and only between ids that have an object.
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "shell/pair_lines.h"
#include "tests/protocol/world_fixture.h"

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
    // (1,0) (2,0) (2,1) (4,0) (5,2) (5,4) see each other; the other pairs do not.
    visibility.ids = {1, 0, 2, 0, 2, 1, 4, 0, 5, 2, 5, 4, 3, 0};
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

} // namespace
