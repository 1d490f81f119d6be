/*
 * Checks the analyser's panel of the eighteen message types: which row a click lands on, which
 * flag each mouse button toggles, which types the counters accept, what a reset clears, and how
 * Layout turns counts into bar lengths and name colours. Button 2 switches a type's enabled flag
 * and button 1 its graphed flag, and both flags start set for every type.
 */
#include "protocol/com_analyzer.h"

#include <gtest/gtest.h>

namespace {

// Which type a click toggles: the row under y, or none.
struct ClickCase {
    int y;
    int type; // 0: none
};

TEST(ComAnalyzerTest, ClicksToggleTheFlagsOfTheRowUnderThePointer) {
    // Row t spans y from 24t-12 to 24t+11, so 11 and 12 straddle the top edge of type 1, and 443
    // and 444 straddle the bottom edge of type 18; a y outside 12..443 hits no row.
    const std::vector<ClickCase> cases = {
        {-30, 0}, {-12, 0}, {11, 0},  {12, 1},   {35, 1},  {36, 2},
        {84, 4},  {107, 4}, {108, 5}, {443, 18}, {444, 0}, {10000, 0},
    };
    for (const ClickCase& c : cases) {
        ComAnalyzer analyzer;
        // The x coordinate plays no part: 500 and -40 both toggle the row under y.
        analyzer.OnClick(500, c.y, 2);
        analyzer.OnClick(-40, c.y, 1);
        analyzer.OnClick(0, c.y, 3); // no other button does anything
        for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type) {
            EXPECT_EQ(analyzer.IsEnabled(type), type != c.type) << "y " << c.y << " type " << type;
            EXPECT_EQ(analyzer.IsGraphed(type), type != c.type) << "y " << c.y << " type " << type;
        }
    }
}

TEST(ComAnalyzerTest, ASecondClickSwitchesBack) {
    ComAnalyzer analyzer;
    analyzer.OnClick(0, 90, 2);
    EXPECT_FALSE(analyzer.IsEnabled(4));
    analyzer.OnClick(0, 90, 2);
    EXPECT_TRUE(analyzer.IsEnabled(4));
}

TEST(ComAnalyzerTest, CountsOnlyTheEighteenTypesAndAResetKeepsTheFlags) {
    ComAnalyzer analyzer;
    for (int type : {0, 1, 4, 4, 18, 19, 31, 37, 40, -1, 255})
        analyzer.CountReceived(type);
    for (int type : {4, 5, 19})
        analyzer.CountDropped(type);
    EXPECT_EQ(analyzer.GetReceived(1), 1u);
    EXPECT_EQ(analyzer.GetReceived(4), 2u);
    EXPECT_EQ(analyzer.GetReceived(18), 1u);
    EXPECT_EQ(analyzer.GetDropped(4), 1u);
    EXPECT_EQ(analyzer.GetDropped(5), 1u);
    // IsEnabled answers true for types outside 1..18, which no click can reach and no counter
    // records.
    for (int type : {0, 19, 31, 37, 40, 255})
        EXPECT_TRUE(analyzer.IsEnabled(type)) << type;

    // 24*4 and 24*7 are the centres of rows 4 and 7; the flags these clicks clear must survive
    // ResetCounters.
    analyzer.OnClick(0, 24 * 4, 2);
    analyzer.OnClick(0, 24 * 7, 1);
    analyzer.ResetCounters();
    for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type) {
        EXPECT_EQ(analyzer.GetReceived(type), 0u);
        EXPECT_EQ(analyzer.GetDropped(type), 0u);
    }
    EXPECT_FALSE(analyzer.IsEnabled(4));
    EXPECT_FALSE(analyzer.IsGraphed(7));
}

TEST(ComAnalyzerPanelTest, BeforeAnyMessageEveryBarIsOnePixel) {
    ComAnalyzer analyzer;
    const ComAnalyzer::Panel panel = analyzer.Layout(1024);
    for (int i = 0; i < ComAnalyzer::kTypeCount; ++i) {
        const ComAnalyzer::Row& row = panel[i];
        EXPECT_EQ(row.type, i + 1);
        EXPECT_EQ(row.y, 24 * (i + 1));
        EXPECT_EQ(row.nameColor, PaletteColor::Yellow);
        // With no counts, a bar is drawn one pixel long rather than zero.
        EXPECT_EQ(row.receivedBar, 1);
        EXPECT_EQ(row.droppedBar, 1);
    }
    EXPECT_STREQ(panel[12].name, "SHOW_ACTION");
    EXPECT_STREQ(panel[14].name, "SETRADIUS2");
}

TEST(ComAnalyzerPanelTest, BarsScaleToTheLargestGraphedCount) {
    ComAnalyzer analyzer;
    for (int i = 0; i < 100; ++i)
        analyzer.CountReceived(4);
    for (int i = 0; i < 50; ++i)
        analyzer.CountReceived(7);
    for (int i = 0; i < 25; ++i)
        analyzer.CountDropped(4);

    ComAnalyzer::Panel panel = analyzer.Layout(1060);
    // At width 1060 the largest graphed count, type 4's 100, maps to 800 pixels; 25 dropped then
    // gives 25*800/100 = 200, and type 7's 50 gives 400.
    EXPECT_EQ(panel[3].receivedBar, 800);
    EXPECT_EQ(panel[3].droppedBar, 200);
    EXPECT_EQ(panel[6].receivedBar, 400);
    // A zero count keeps the one-pixel minimum.
    EXPECT_EQ(panel[6].droppedBar, 1);

    // Out of the graph: grey name, two full-width bars, and the others rescale.
    analyzer.OnClick(0, 24 * 4, 1);
    // With type 4 out of the graph, the largest graphed count is type 7's 50, so its bar grows to
    // 800; type 4 keeps its count of 100 but draws both bars at full width.
    panel = analyzer.Layout(1060);
    EXPECT_EQ(panel[3].nameColor, PaletteColor::Gray);
    EXPECT_EQ(panel[3].receivedBar, 800);
    EXPECT_EQ(panel[3].droppedBar, 800);
    EXPECT_EQ(panel[3].received, 100u);
    EXPECT_EQ(panel[6].receivedBar, 800);

    // Switched off as well: red wins over grey.
    analyzer.OnClick(0, 24 * 4, 2);
    // A type both switched off and out of the graph shows a red name.
    EXPECT_EQ(analyzer.Layout(1060)[3].nameColor, PaletteColor::Red);
}

} // namespace
