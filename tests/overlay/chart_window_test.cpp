// Chart windows: bar lengths, the layout of bar and squares rows (horizontal) and columns
// (vertical) with label sizes measured from the font, drawing, the squares under the mouse, the
// copy, a refill in place, and the place above the owner's anchor with its leader line.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/horizontal_chart_window.h"
#include "overlay/vertical_chart_window.h"

#include <string>
#include <vector>

namespace {

using Point = std::pair<int, int>;

// Three distinct colours, so each drawn call shows whether it used the text, background or frame
// colour.
constexpr int kText = 0x111111, kBackground = 0x222222, kFrame = 0x333333;
// Row labels draw in white, not the text colour the title uses, and the unfilled full length of a
// bar draws in dark grey.
constexpr const char* kWhite = "ffffff";
constexpr const char* kDarkGrey = "373737";

class ChartTest : public OverlayTest {
protected:
    // The title defaults to "Cargo" with no owner. Each chart here uses the small font and the
    // three colours above.
    std::unique_ptr<HorizontalChartWindow> Horizontal(const std::string& title = "Cargo",
                                                      WindowOwner* owner = nullptr) {
        return std::make_unique<HorizontalChartWindow>(title, owner, small_.get(), kText,
                                                       kBackground, kFrame);
    }
    std::unique_ptr<VerticalChartWindow> Vertical(const std::string& title = "Cargo",
                                                  WindowOwner* owner = nullptr) {
        return std::make_unique<VerticalChartWindow>(title, owner, small_.get(), kText, kBackground,
                                                     kFrame);
    }
    // Squares named s0, s1, ... in colours 0x0a0000, 0x0a0001, ...
    static std::vector<SetChartItem> Items(int count) {
        // Distinct colours let a drawn box be matched to its square.
        std::vector<SetChartItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back({"s" + std::to_string(i), 0x0a0000 + i});
        return items;
    }
    // Current size. For a chart it is set as rows are added, with no draw needed.
    static Point SizeOf(const OverlayWindow& window) {
        return {window.CurrentWidth(), window.CurrentHeight()};
    }
    // Turns SquareAt's pointer into a name, or "(none)" when nothing was found.
    static std::string Name(const std::string* name) { return name ? *name : "(none)"; }
    // Title height, label height.
    int Th() const { return Size(*small_, "Cargo").second; }
    // "Load" is the label used throughout, so Lh is a row label's height.
    int Lh() const { return Size(*small_, "Load").second; }
};

TEST_F(ChartTest, BarsAreTheirValueScaledToTheNearestPixelOfAFullBar) {
    // Values outside 0 to 255 are taken as the nearer end.
    const struct {
        // The length is the value, clamped to 0..255, times the full length over 255, rounded to
        // nearest. 1 gives 0.39 → 0, 2 gives 0.78 → 1 and 128 gives 50.2 → 50; −7 counts as 0 and
        // 300 as 255.
        int value, length;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {128, 50}, {255, 100}, {-7, 0}, {300, 100}};
    // Horizontal bars use barLength and vertical columns use columnHeight. Both are 100 here, so
    // one table serves both.
    Configure({.barLength = 100, .columnHeight = 100});
    auto horizontal = Horizontal();
    auto vertical = Vertical();
    for (const auto& c : cases) {
        horizontal->AddBar("Load", 0xff0000, c.value);
        vertical->AddBar("Load", 0xff0000, c.value);
    }
    // One row or column per AddBar, kept in the order added.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(horizontal->GetRow(i)->GetLength(), cases[i].length) << cases[i].value;
        EXPECT_EQ(vertical->GetColumn(i)->GetLength(), cases[i].length) << cases[i].value;
        EXPECT_EQ(horizontal->GetRow(i)->GetColour(), 0xff0000);
    }
    // To the nearest pixel, not down: 140 and 141 of 255 are 5.49 and 5.53 of 10.
    Configure({.barLength = 10});
    auto shorter = Horizontal();
    shorter->AddBar("Load", 1, 140);
    shorter->AddBar("Load", 1, 141);
    EXPECT_EQ(shorter->GetRow(0)->GetLength(), 5);
    EXPECT_EQ(shorter->GetRow(1)->GetLength(), 6);
}

TEST_F(ChartTest, SquaresStandABorderApartAndTheirRowIsAsLongAsThey) {
    const struct {
        int count, length;
        std::vector<int> offsets;
    } cases[] = {{3, 28, {0, 10, 20}}, {1, 8, {0}}, {0, 0, {}}};
    // Squares are 8 wide and 10 apart, so n squares make a row 10n − 2 long: 28 for 3, 8 for 1 and
    // 0 for none.
    for (const auto& c : cases) {
        auto chart = Horizontal();
        chart->AddSquares("Load", Items(c.count));
        const ChartBar& row = *chart->GetRow(0);
        EXPECT_EQ(row.GetType(), ChartBar::Type::Squares);
        EXPECT_EQ(row.GetLength(), c.length) << c.count;
        // A row of squares has colour 0; each square keeps its own.
        EXPECT_EQ(row.GetColour(), 0);
        std::vector<int> offsets;
        for (const ChartSquare& square : row.GetSquares()) {
            offsets.push_back(square.GetOffset());
            EXPECT_EQ(square.GetSize(), 8);
        }
        EXPECT_EQ(offsets, c.offsets) << c.count;
        if (c.count == 3) {
            EXPECT_EQ(row.GetSquares()[2].GetName(), "s2");
            EXPECT_EQ(row.GetSquares()[2].GetColour(), 0x0a0002);
        }
    }
}

TEST_F(ChartTest, ARowIsAsHighAsTheLargerOfItsBarAndItsLabelWhichCentresTheOther) {
    const int lh = Lh(), th = Th();
    // The cases below assume a label 13 high.
    ASSERT_EQ(lh, 13);
    // The first row starts under three borders, the title and 2 more.
    const int top = 3 * 2 + th + 2; // the first row's top
    const struct {
        int thickness;
        int rowHeight, barBelowTop, labelBelowTop;
    } cases[] = {
        {lh - 4, lh, 2, 0}, {lh - 5, lh, 2, 0}, // (lh - t) / 2 drops the half
        {lh, lh, 0, 0},     {lh + 2, lh + 2, 0, 1}, {lh + 3, lh + 3, 0, 1},
    };
    // With lh 13, thickness 9 puts the bar (13 − 9) / 2 = 2 below the row top, and 8 gives 2.5,
    // cut to 2. At 15 the row is 15 high with the label (15 − 13) / 2 = 1 down; 16 gives 1.5, cut
    // to 1.
    for (const auto& c : cases) {
        Configure({.barWidth = c.thickness});
        auto chart = Horizontal();
        chart->AddBar("Load", 1, 255);
        // A row of squares takes the configured thickness and centres the same way as a bar.
        chart->AddSquares("Load", Items(2));
        for (int r = 0; r < 2; ++r) {
            const ChartBar& row = *chart->GetRow(r);
            // Rows follow each other a border of 2 apart.
            const int rowTop = top + r * (c.rowHeight + 2);
            EXPECT_EQ(row.GetThickness(), c.thickness);
            EXPECT_EQ(row.GetPosition(), rowTop + c.barBelowTop) << c.thickness << " row " << r;
            EXPECT_EQ(row.GetLabelPosition(), rowTop + c.labelBelowTop)
                << c.thickness << " row " << r;
        }
        // Two rows a border apart, then the bottom margin.
        EXPECT_EQ(chart->CurrentHeight(), th + 4 * 2 + 2 + 2 * c.rowHeight + 2) << c.thickness;
    }
}

TEST_F(ChartTest, TheBarAreaAndTheWidthFollowTheRowAddedLast) {
    const int wide = Size(*small_, "Passengers").first;
    const int narrow = Size(*small_, "Load").first;
    ASSERT_GT(wide, narrow);
    auto barFirst = Horizontal();
    barFirst->AddBar("Load", 1, 10);
    // With only a bar row, the bar area starts after the label plus 2 × 2 + 1. The width adds the
    // label, one border and the full bar of 100.
    EXPECT_EQ(barFirst->GetBarAreaX(), narrow + 2 * 2 + 1);
    EXPECT_EQ(barFirst->CurrentWidth(), 2 * 2 + 1 + narrow + 2 + 100);
    // A squares row added last moves the bar area one border further right and widens the chart by
    // 2. A bar added last gives the smaller figures, so these two charts differ only in width.
    barFirst->AddSquares("Passengers", Items(3));
    auto squaresFirst = Horizontal();
    squaresFirst->AddSquares("Passengers", Items(3));
    squaresFirst->AddBar("Load", 1, 10);

    // The label column is as wide as the widest label.
    EXPECT_EQ(barFirst->GetLabelColumnWidth(), wide);
    EXPECT_EQ(barFirst->GetBarAreaX(), wide + 3 * 2 + 1);
    EXPECT_EQ(squaresFirst->GetBarAreaX(), wide + 2 * 2 + 1);
    EXPECT_EQ(barFirst->CurrentWidth(), 2 * 2 + 1 + wide + 2 * 2 + 100);
    EXPECT_EQ(barFirst->CurrentWidth(), squaresFirst->CurrentWidth() + 2);
    EXPECT_EQ(barFirst->CurrentHeight(), squaresFirst->CurrentHeight());

    // A first row of squares makes room for a full bar; a later one for itself.
    Configure({.barLength = 20});
    auto squares = Horizontal("T");
    squares->AddSquares("Load", Items(1));
    EXPECT_EQ(squares->CurrentWidth(), 2 * 2 + 1 + narrow + 2 * 2 + 20);
    squares->AddSquares("Load", Items(4));
    EXPECT_EQ(squares->CurrentWidth(), 2 * 2 + 1 + narrow + 2 * 2 + 38);
}

TEST_F(ChartTest, ATitleWiderThanTheRowsSizesTheChartAndAClearedChartShowsOnlyIt) {
    Configure({.barLength = 10});
    const std::string title = "Goods waiting at the northern depot";
    const auto [tw, th] = Size(*small_, title);
    auto chart = Horizontal(title);
    chart->AddBar("Load", 0x00ff00, 128);
    ASSERT_GT(tw, Size(*small_, "Load").first + 2 + 10);
    // A title wider than label, border and bar sets the width: the title plus 2 × 2 + 1.
    EXPECT_EQ(chart->CurrentWidth(), tw + 2 * 2 + 1);

    // Clear removes the rows and sizes the chart to nothing, even though the title stays.
    chart->Clear();
    EXPECT_EQ(SizeOf(*chart), Point(0, 0));
    EXPECT_EQ(chart->GetRowCount(), 0);
    EXPECT_EQ(chart->GetBarAreaX(), 0);
    chart->SetPosition(10, 20);
    Host().TakeCalls();
    // A cleared chart still draws its background and frame, all collapsed onto the corner 10,20, a
    // separator line under the title and the title itself at 3,3 inside.
    chart->Draw();
    // The separator stands under two borders, 1 and the title's height.
    const int separator = 20 + 2 * 2 + 1 + th;
    EXPECT_EQ(
        Host().TakeCalls(),
        (std::vector<std::string>{
            "box 10 20 0 0 222222", "line 10 20 10 20 333333", "line 10 20 10 20 333333",
            "line 10 20 10 20 333333", "line 10 20 10 20 333333",
            "line 10 " + std::to_string(separator) + " 10 " + std::to_string(separator) + " 333333",
            "text 13 23 111111 small " + title}));
}

TEST_F(ChartTest, AChartDrawsItsFrameTitleLabelsBarsOverDarkGreyAndSquares) {
    const int th = Th(), lh = Lh();
    const int lw = Size(*small_, "Load").first;
    auto chart = Horizontal();
    chart->AddBar("Load", 0x00ff00, 128);
    chart->AddSquares("Load", Items(2));
    chart->SetPosition(10, 20);
    const auto [w, h] = SizeOf(*chart);
    // Squares were added last, so the bar area starts after the label plus 3 × 2 + 1.
    const int barX = 10 + lw + 3 * 2 + 1;
    const int row0 = 20 + 3 * 2 + th + 2, row1 = row0 + lh + 2;
    // Thickness 8 is less than the label's 13, so each bar sits (13 − 8) / 2 = 2 below its row
    // top.
    const int bar0 = row0 + (lh - 8) / 2, bar1 = row1 + (lh - 8) / 2;
    const auto s = [](int v) { return std::to_string(v); };
    // The draw order is background, top, bottom, left and right edges, the separator, then the
    // title. Each row then draws its label at its row top; a bar row draws its full length in dark
    // grey before the value (128 of 100 is 50), and a squares row draws each square at its offset.
    const std::vector<std::string> expected = {
        "box 10 20 " + s(w) + " " + s(h) + " 222222",
        "line 10 20 " + s(10 + w) + " 20 333333",
        "line 10 " + s(20 + h) + " " + s(10 + w) + " " + s(20 + h) + " 333333",
        "line 10 20 10 " + s(20 + h) + " 333333",
        "line " + s(10 + w) + " 20 " + s(10 + w) + " " + s(20 + h) + " 333333",
        "line 10 " + s(20 + 5 + th) + " " + s(10 + w) + " " + s(20 + 5 + th) + " 333333",
        "text 13 23 111111 small Cargo",
        "text 13 " + s(row0) + " " + kWhite + " small Load",
        "box " + s(barX) + " " + s(bar0) + " 100 8 " + kDarkGrey,
        "box " + s(barX) + " " + s(bar0) + " 50 8 00ff00",
        "text 13 " + s(row1) + " " + kWhite + " small Load",
        "box " + s(barX) + " " + s(bar1) + " 8 8 0a0000",
        "box " + s(barX + 10) + " " + s(bar1) + " 8 8 0a0001",
    };
    Host().TakeCalls();
    chart->Draw();
    EXPECT_EQ(Host().TakeCalls(), expected);
    // Both forms of a chart draw the same calls as Draw.
    chart->DrawAs(true);
    EXPECT_EQ(Host().TakeCalls(), expected);
    // A hidden chart draws nothing through either call.
    chart->Hide();
    chart->Draw();
    chart->DrawAs(false);
    EXPECT_TRUE(Host().TakeCalls().empty());
}

TEST_F(ChartTest, SquareAtFindsASquareOfARowOfSquaresEdgesIncluded) {
    auto chart = Horizontal();
    chart->AddBar("Load", 1, 255);
    chart->AddSquares("Load", Items(3));
    chart->AddSquares("Load", Items(1));
    chart->SetPosition(100, 50);
    const int x0 = 100 + chart->GetBarAreaX();
    const int bars = 50 + chart->GetRow(0)->GetPosition();
    const int squares = 50 + chart->GetRow(1)->GetPosition();
    const int last = 50 + chart->GetRow(2)->GetPosition();
    // An 8-pixel square answers on 9 pixels each way: x0 to x0 + 8 hit s0, x0 + 9 is the gap, and
    // the third square ends at x0 + 28. Bar rows and labels never answer.
    const struct {
        int x, y;
        const char* name;
        const char* where;
    } cases[] = {
        {x0, squares, "s0", "the first square's top left corner"},
        {x0 + 8, squares + 8, "s0", "its far corner"},
        {x0 + 9, squares + 4, "(none)", "the gap"},
        {x0 + 10, squares + 4, "s1", "the second square"},
        {x0 + 28, squares + 4, "s2", "the row's far edge"},
        {x0 + 29, squares + 4, "(none)", "beyond the row"},
        {x0 - 1, squares + 4, "(none)", "left of the bar area"},
        {103, squares + 4, "(none)", "on the label"},
        {x0 + 4, squares - 1, "(none)", "above the row"},
        {x0 + 4, bars + 4, "(none)", "in a bar row"},
        {x0 + 4, last + 4, "s0", "the single square of the last row"},
        {x0 + 9, last + 4, "(none)", "beyond it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(chart->SquareAt(c.x, c.y)), c.name) << c.where;
}

TEST_F(ChartTest, ACopyShowsTheOriginalsTitleAndARefillResizesInPlace) {
    StandInOwner owner("car", 4);
    auto chart = Horizontal("Cargo", &owner);
    chart->AddBar("Load", 0x00ff00, 200);
    chart->AddSquares("Crew", Items(2));
    chart->SetPosition(30, 40);
    chart->Hide();
    chart->SetHovered(true);
    // The copy takes the name given to Clone, plus the title, owner, size, place and rows. It
    // starts visible, not hovered and not closed, although the original was hidden and hovered.
    const auto copy = chart->Clone("");
    auto& twin = static_cast<HorizontalChartWindow&>(*copy);
    EXPECT_EQ(twin.GetName(), "");
    EXPECT_EQ(twin.GetKind(), WindowKind::Chart);
    EXPECT_EQ(twin.GetTitle().GetText(), "Cargo");
    EXPECT_EQ(twin.GetOwner(), &owner);
    EXPECT_EQ(SizeOf(twin), SizeOf(*chart));
    EXPECT_EQ(Point(twin.GetX(), twin.GetY()), Point(30, 40));
    EXPECT_TRUE(twin.IsVisible());
    EXPECT_FALSE(twin.IsHovered());
    EXPECT_FALSE(twin.IsClosed());
    EXPECT_EQ(twin.GetBarAreaX(), chart->GetBarAreaX());
    ASSERT_EQ(twin.GetRowCount(), 2);
    EXPECT_EQ(twin.GetRow(1)->GetSquares()[1].GetName(), "s1");
    // Labels are copied, not shared with the original.
    EXPECT_NE(&twin.GetRow(0)->GetLabel(), &chart->GetRow(0)->GetLabel());
    chart->Show();
    Host().TakeCalls();
    chart->Draw();
    const auto original = Host().TakeCalls();
    twin.Draw();
    EXPECT_EQ(Host().TakeCalls(), original);

    // A refill, as every SETCHART makes it: the same window takes the new rows' size.
    OverlayWindow* same = chart.get();
    // Clear then AddBar refills the same object, and its size follows the one new row. The height
    // is the label's, since the bar's 8 is smaller, and a bar added last needs one border before
    // the full bar.
    chart->Clear();
    chart->AddBar("Passengers", 0x0000ff, 10);
    EXPECT_EQ(chart.get(), same);
    EXPECT_EQ(chart->GetRowCount(), 1);
    EXPECT_EQ(chart->CurrentHeight(), Th() + 4 * 2 + 2 + Lh());
    EXPECT_EQ(chart->CurrentWidth(), 2 * 2 + 1 + Size(*small_, "Passengers").first + 2 + 100);
    // The copy keeps what it took over.
    EXPECT_EQ(twin.GetRowCount(), 2);
    EXPECT_EQ(twin.GetRow(0)->GetLabel().GetText(), "Load");
}

TEST_F(ChartTest, AChartStandsOnItsAnchorHidesBehindTheCameraAndDrawsItsLeader) {
    // A chart 121 wide: border 2 + 1, the label, a border, the full bar, the margin.
    const int lw = Size(*small_, "Load").first;
    // The width is 5 + lw + 2 + barLength, so this barLength makes it exactly 121.
    Configure({.barLength = 121 - 5 - lw - 2});
    StandInOwner owner("car", 4);
    owner.position = {300.0f, 200.0f, 5.0f};
    owner.anchor = {300.0f, 185.0f, 5.0f};
    auto chart = Horizontal("C", &owner);
    chart->AddBar("Load", 1, 255);
    ASSERT_EQ(chart->CurrentWidth(), 121);
    const int h = chart->CurrentHeight();

    chart->UpdatePosition();
    // x is 300 − 121 / 2 = 300 − 60 = 240 with integer halving, and the chart's bottom stands on
    // the anchor's y.
    EXPECT_EQ(Point(chart->GetX(), chart->GetY()), Point(240, 185 - h));
    EXPECT_TRUE(chart->IsVisible());
    Host().TakeCalls();
    chart->DrawLeader();
    EXPECT_EQ(Host().TakeCalls(), std::vector<std::string>{"line3d 300 185 5 300 200 5 333333"});

    // Behind the camera: hidden where it stood, no leader; back in front: shown again.
    owner.anchor.z = -1.0f;
    // Behind the camera the chart hides in place and draws no leader.
    chart->UpdatePosition();
    EXPECT_FALSE(chart->IsVisible());
    EXPECT_EQ(Point(chart->GetX(), chart->GetY()), Point(240, 185 - h));
    chart->DrawLeader();
    EXPECT_TRUE(Host().TakeCalls().empty());
    owner.anchor = {10.3f, 5.3f, 5.0f};
    // Truncation goes toward zero: 10.3 − 60 = −49.7 becomes −49, and 5.3 − h becomes 6 − h (for h
    // = 40, −34.7 becomes −34).
    chart->UpdatePosition();
    EXPECT_TRUE(chart->IsVisible());
    // The unrounded anchor less half the width and the height, truncated once.
    EXPECT_EQ(Point(chart->GetX(), chart->GetY()), Point(-49, 6 - h));

    // A hidden owner keeps the chart hidden.
    owner.Hide();
    // The chart is hidden first; UpdatePosition does not show it again while the owner is hidden.
    chart->Hide();
    chart->UpdatePosition();
    EXPECT_FALSE(chart->IsVisible());
    chart->DrawLeader();
    EXPECT_TRUE(Host().TakeCalls().empty());

    // Without owner: nothing moves, nothing is drawn.
    auto free = Horizontal();
    free->AddBar("Load", 1, 255);
    free->SetPosition(7, 8);
    free->UpdatePosition();
    free->DrawLeader();
    EXPECT_EQ(Point(free->GetX(), free->GetY()), Point(7, 8));
    EXPECT_TRUE(free->IsVisible());
    EXPECT_TRUE(Host().TakeCalls().empty());
}

TEST_F(ChartTest, ANewChartTakesItsOwnersVisibility) {
    StandInOwner owner("car", 4);
    // A chart made for a hidden owner starts hidden, and it reports its owner's kind.
    owner.Hide();
    EXPECT_FALSE(Horizontal("C", &owner)->IsVisible());
    EXPECT_FALSE(Vertical("C", &owner)->IsVisible());
    EXPECT_EQ(Horizontal("C", &owner)->GetOwnerKind(), DisplayedObject::kVehicle);
}

// The vertical chart: columns from x = b + 1, 2b apart, each in a slot of the larger of column
// and label with the narrower centred; baseline under the tallest full column; labels b below it.
TEST_F(ChartTest, VerticalColumnsStandSideBySideOnACommonBaseline) {
    // b is the border of 2. The numbers below show columns 6 wide and a full column 40 high.
    const int b = 2, th = Th(), lh = Lh();
    const int lw = Size(*small_, "Load").first;
    const int iw = Size(*small_, "i").first;
    // "i" is narrower than a column and "Load" is wider, so both sides of the centring are
    // exercised.
    ASSERT_LT(iw, 6);
    ASSERT_GT(lw, 6);
    auto chart = Vertical();
    EXPECT_EQ(chart->GetKind(), WindowKind::Chart);
    chart->AddBar("Load", 0x00ff00, 255);
    // The baseline stands under three borders, the title, 2 and the full column of 40.
    const int baseline = 3 * b + th + 2 + 40;
    EXPECT_EQ(chart->GetBaseline(), baseline);
    // Narrower than its label: centred under it.
    EXPECT_EQ(chart->GetColumn(0)->GetLabelPosition(), b + 1);
    // A column is 6 wide, so (lw − 6) / 2, cut down, centres it under its wider label.
    EXPECT_EQ(chart->GetColumn(0)->GetPosition(), b + 1 + (lw - 6) / 2);
    // The width is 2b + 1 plus the wider of title and slots. The height adds the label and two
    // more borders below the baseline: 5b + th + 2 + 40 + lh.
    EXPECT_EQ(SizeOf(*chart), Point(2 * b + 1 + std::max(Size(*small_, "Cargo").first, lw),
                                    5 * b + th + 2 + 40 + lh));

    chart->AddBar("i", 0x0000ff, 128);
    // The second slot starts 2b after the first, which is as wide as its label.
    const int second = b + 1 + lw + 2 * b;
    EXPECT_EQ(chart->GetColumn(1)->GetPosition(), second);
    EXPECT_EQ(chart->GetColumn(1)->GetLabelPosition(), second + (6 - iw) / 2);
    // 128 of 40 is 20.08, which rounds to 20.
    EXPECT_EQ(chart->GetColumn(1)->GetLength(), 20);

    // A stack of 7 squares (7 × 6 + 6 × 2 = 54) is taller than a full column: the baseline
    // moves down and the chart grows.
    chart->AddSquares("i", Items(7));
    // The stack's slot starts 2b after the 6-wide slot of "i".
    const int third = second + 6 + 2 * b;
    const VerticalChartBar& stack = *chart->GetColumn(2);
    EXPECT_EQ(stack.GetLength(), 54);
    EXPECT_EQ(stack.GetPosition(), third);
    std::vector<int> offsets;
    for (const VerticalChartSquare& square : stack.GetSquares())
        offsets.push_back(square.GetOffset());
    // Squares are 6 high and 8 apart, with offsets rising from the baseline.
    EXPECT_EQ(offsets, (std::vector<int>{0, 8, 16, 24, 32, 40, 48}));
    EXPECT_EQ(chart->GetBaseline(), 3 * b + th + 2 + 54);
    // The span of all slots, from the first one's left edge to the third one's right edge.
    const int columns = third + 6 - (b + 1);
    EXPECT_EQ(SizeOf(*chart), Point(2 * b + 1 + std::max(Size(*small_, "Cargo").first, columns),
                                    5 * b + th + 2 + 54 + lh));

    // Clear drops the columns and the size but keeps the title.
    chart->Clear();
    EXPECT_EQ(SizeOf(*chart), Point(0, 0));
    EXPECT_EQ(chart->GetColumnCount(), 0);
    EXPECT_EQ(chart->GetTitle().GetText(), "Cargo");
}

TEST_F(ChartTest, VerticalChartsDrawColumnsRisingFromTheBaseline) {
    const int b = 2, th = Th();
    const int lw = Size(*small_, "Load").first;
    auto chart = Vertical();
    chart->AddBar("Load", 0x00ff00, 128);
    chart->AddSquares("Load", Items(2));
    chart->SetPosition(10, 20);
    const auto s = [](int v) { return std::to_string(v); };
    // The full column of 40 stands under three borders, the title and 2; 128 fills 20 of it.
    const int baseline = 20 + 3 * b + th + 2 + 40;
    const int col0 = 10 + b + 1 + (lw - 6) / 2;
    // col0 already includes the centring shift, so adding the label's width and 2b lands on the
    // second slot, whose 6-wide stack sits at its left.
    const int col1 = col0 + lw + 2 * b;
    Host().TakeCalls();
    chart->Draw();
    const auto calls = Host().TakeCalls();
    ASSERT_EQ(calls.size(), 13u);
    EXPECT_EQ(calls[5], "line 10 " + s(20 + 5 + th) + " " + s(10 + chart->CurrentWidth()) + " " +
                            s(20 + 5 + th) + " 333333");
    // Each column draws its label b below the baseline at its slot's left. A bar then draws its
    // full 40 in dark grey and its value of 20, both rising from the baseline. Squares stack
    // upward, the first from baseline − 6 and the next from baseline − 14.
    EXPECT_EQ(
        std::vector<std::string>(calls.begin() + 7, calls.end()),
        (std::vector<std::string>{
            "text " + s(10 + b + 1) + " " + s(baseline + b) + " " + kWhite + " small Load",
            "box " + s(col0) + " " + s(baseline - 40) + " 6 40 " + kDarkGrey,
            "box " + s(col0) + " " + s(baseline - 20) + " 6 20 00ff00",
            "text " + s(col1 - (lw - 6) / 2) + " " + s(baseline + b) + " " + kWhite + " small Load",
            "box " + s(col1) + " " + s(baseline - 6) + " 6 6 0a0000",
            "box " + s(col1) + " " + s(baseline - 14) + " 6 6 0a0001",
        }));
}

TEST_F(ChartTest, VerticalSquareAtFindsASquareOfAStackEdgesIncluded) {
    auto chart = Vertical();
    chart->AddBar("Load", 1, 255);
    chart->AddSquares("Load", Items(3));
    chart->SetPosition(100, 50);
    const int left = 100 + chart->GetColumn(1)->GetPosition();
    const int base = 50 + chart->GetBaseline();
    const int bar = 100 + chart->GetColumn(0)->GetPosition();
    // A square answers from its bottom edge on the baseline up to its top, both included, and on 7
    // pixels across: s0 spans base to base − 6, s1 spans base − 8 to base − 14, and s2 ends at
    // base − 22.
    const struct {
        int x, y;
        const char* name;
        const char* where;
    } cases[] = {
        {left, base - 1, "s0", "the first square's bottom left pixel"},
        {left, base, "s0", "its bottom edge on the baseline"},
        {left + 6, base - 6, "s0", "its far corner"},
        {left + 3, base - 7, "(none)", "the gap above it"},
        {left + 3, base - 8, "s1", "the second square's bottom edge"},
        {left + 3, base - 22, "s2", "the top square's top row"},
        {left + 3, base - 23, "(none)", "above the stack"},
        {left + 3, base + 1, "(none)", "on the labels"},
        {left - 1, base - 3, "(none)", "left of the column"},
        {left + 7, base - 3, "(none)", "right of the column"},
        {bar + 2, base - 3, "(none)", "in a bar column"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(chart->SquareAt(c.x, c.y)), c.name) << c.where;
}

TEST_F(ChartTest, AVerticalChartsCopyAndPlaceMirrorTheHorizontals) {
    StandInOwner owner("car", 4);
    owner.anchor = {200.0f, 150.0f, 5.0f};
    auto chart = Vertical("Crew", &owner);
    chart->AddSquares("Load", Items(2));
    chart->UpdatePosition();
    const auto [w, h] = SizeOf(*chart);
    // Vertical charts use the horizontal rule: half the width left of the anchor and the full
    // height above it.
    EXPECT_EQ(Point(chart->GetX(), chart->GetY()), Point(200 - w / 2, 150 - h));
    const auto copy = chart->Clone("");
    auto& twin = static_cast<VerticalChartWindow&>(*copy);
    EXPECT_EQ(twin.GetTitle().GetText(), "Crew");
    EXPECT_EQ(twin.GetBaseline(), chart->GetBaseline());
    // base − 9 falls in s1's span from base − 8 to base − 14, so the copy answers at the
    // original's place.
    EXPECT_EQ(Name(twin.SquareAt(chart->GetX() + chart->GetColumn(0)->GetPosition(),
                                 chart->GetY() + chart->GetBaseline() - 9)),
              "s1");
    Host().TakeCalls();
    chart->Draw();
    const auto original = Host().TakeCalls();
    twin.Draw();
    EXPECT_EQ(Host().TakeCalls(), original);
}

} // namespace
