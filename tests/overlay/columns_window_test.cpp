// Column and relation windows: column counts and sizes against the minimum, headers and the band,
// lines flowing in a column, drawing, the copy, and the relation entry under a point.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/columns_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/text_window.h"

#include <string>
#include <vector>

namespace {

using Point = std::pair<int, int>;

// Text, background and frame colours handed to every window here; the host's draw calls print them
// as six hex digits, so the box fill shows as 222222, frame lines as 333333 and default text as
// 111111.
constexpr int kText = 0x111111, kBackground = 0x222222, kFrame = 0x333333;

// Builds column and relation windows over the small font with the three colours, and reads their
// sizes as pairs so one EXPECT_EQ compares both values.
class ColumnsTest : public OverlayTest {
protected:
    // Border 2, minimum 10 × 10: an empty column is 14 × 14.
    void SetUp() override { Configure({.border = 2, .minWidth = 10, .minHeight = 10}); }

    // The count goes to the window as asked; the first test checks what becomes of counts below
    // one.
    std::unique_ptr<ColumnsWindow> Columns(int count) {
        return std::make_unique<ColumnsWindow>("", count, small_.get(), kText, kBackground, kFrame);
    }
    std::unique_ptr<RelationInfoWindow> Relations(int count) {
        return std::make_unique<RelationInfoWindow>("", count, small_.get(), kText, kBackground,
                                                    kFrame);
    }
    // Width and height as one pair, so a failing check prints both.
    static Point SizeOf(const OverlayWindow& window) {
        return {window.CurrentWidth(), window.CurrentHeight()};
    }
    static Point Place(const TextLine* line) { return {line->GetX(), line->GetY()}; }
    // Every column's width in index order, so one comparison covers all columns, including the
    // ones that must not change.
    static std::vector<int> Widths(const ColumnsWindow& window) {
        std::vector<int> widths;
        for (int i = 0; i < window.GetColumnCount(); ++i)
            widths.push_back(window.GetColumnWidth(i));
        return widths;
    }
};

// Each case is the count asked and the count kept: zero and negatives become one column. Every
// column is border + minimum + border = 2 + 10 + 2 = 14 square, so asking for 3 gives 42 × 14.
TEST_F(ColumnsTest, AWindowHasAtLeastOneColumnEachOfTheMinimumSize) {
    const struct { int asked, columns; } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        auto window = Columns(c.asked);
        EXPECT_EQ(window->GetColumnCount(), c.columns) << c.asked;
        EXPECT_EQ(SizeOf(*window), Point(14 * c.columns, 14)) << c.asked;
        EXPECT_EQ(window->GetColumnHeight(c.columns - 1), 14);
        EXPECT_EQ(window->GetHeaderHeight(), 0);
        EXPECT_EQ(window->GetKind(), WindowKind::Columns);
        EXPECT_EQ(window->GetOwner(), nullptr);
    }
    // The column windows' pair is read once per application, apart from the text windows'.
    EXPECT_EQ(Host().minimumReads, 1);
    // Building a text window reads the minimum a second time; the relation window made and dropped
    // next shares the column windows' read, so the count stays 2.
    TextWindow text("", small_.get(), kText, kBackground, kFrame);
    EXPECT_EQ(Host().minimumReads, 2);
    Relations(2);
    EXPECT_EQ(Host().minimumReads, 2);
}

TEST_F(ColumnsTest, AHeaderWidensItsColumnAndTheBandAndAColumnNeverNarrows) {
    // w + 4 is the header's text with a border of 2 on each side; the assertion makes sure this
    // beats the empty width of 14, so the widening can be seen.
    const auto [w, h] = Size(*small_, "Passengers");
    ASSERT_GT(w + 4, 14);
    auto window = Columns(3);
    window->SetHeader(1, "Passengers");
    // Header positions are relative to their column: column 1 starts 14 to the right, yet its
    // header stands at (2, 2).
    EXPECT_EQ(Place(window->GetHeader(1)), Point(2, 2));
    EXPECT_EQ(window->GetHeader(0), nullptr);
    EXPECT_EQ(Widths(*window), (std::vector<int>{14, w + 4, 14}));
    // The band is the header's height plus a border above and below, and it sits over every
    // column.
    EXPECT_EQ(window->GetHeaderHeight(), h + 4);
    EXPECT_EQ(SizeOf(*window), Point(14 + w + 4 + 14, h + 4 + 14));

    // Clearing drops the headers but keeps every size, including the band's height.
    window->Clear();
    EXPECT_EQ(window->GetHeader(1), nullptr);
    EXPECT_EQ(SizeOf(*window), Point(14 + w + 4 + 14, h + 4 + 14));
    window->SetHeader(1, "a");
    // A shorter header and a size request below the current width both leave the widths unchanged,
    // because a column only ever grows.
    window->SetColumnSize(1, 20, 0);
    EXPECT_EQ(Widths(*window), (std::vector<int>{14, w + 4, 14}));
    // A taller header in another font makes the band taller for all.
    const int big = Size(*big_, "B").second;
    window->SetHeader(2, "B", 0x00ff00, big_.get());
    // The band takes its height from the tallest header, whatever font that header uses.
    EXPECT_EQ(window->GetHeaderHeight(), big + 4);
    EXPECT_EQ(window->GetHeader(2)->GetColour(), 0x00ff00);
    EXPECT_EQ(window->GetHeader(1)->GetColour(), kText);
    // Below the band, the columns keep their empty height of 14.
    EXPECT_EQ(window->CurrentHeight(), big + 4 + 14);
}

TEST_F(ColumnsTest, LinesFlowInTheirColumnAndItsHeightFollowsThem) {
    const auto [wa, h] = Size(*small_, "alpha");
    const int wb = Size(*small_, "b").first;
    auto window = Columns(2);
    window->SetHeader(0, "T");
    const int band = window->GetHeaderHeight();
    // With false the row goes on, so "b" lands to the right of "alpha". With true the row ends
    // after the piece, so "c" starts a new row.
    window->AddText(0, "alpha", false);
    window->AddText(0, "b", true);
    window->AddText(0, "c", true, 0x00ff00, big_.get());
    const int bigH = Size(*big_, "c").second;
    const TextLineArray& lines = *window->GetLines(0);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(Place(lines.Get(0)), Point(2, 2));
    EXPECT_EQ(Place(lines.Get(1)), Point(2 + wa, 2));
    // The second row starts one small-font row lower; line positions count from the top of the
    // column's area below the band.
    EXPECT_EQ(Place(lines.Get(2)), Point(2, 2 + h));
    EXPECT_EQ(lines.Get(2)->GetFont(), big_.get());
    // The column's width is border + "alpha" + "b" + border, but never less than the empty 14.
    EXPECT_EQ(window->GetColumnWidth(0), std::max(2 + wa + wb + 2, 14));
    // Rows take the height of their own font, so the big "c" makes the second row bigH tall.
    EXPECT_EQ(window->GetColumnHeight(0), 2 + h + bigH + 2);
    EXPECT_EQ(SizeOf(*window), Point(window->GetColumnWidth(0) + 14, band + 2 + h + bigH + 2));

    // Cleared, the sizes stay; the next line starts at the border again and the column takes
    // its height, never narrower than before.
    const int width = window->GetColumnWidth(0);
    // Clearing empties the lines but leaves the window's size alone until new text comes.
    window->Clear();
    EXPECT_EQ(window->GetLines(0)->Count(), 0);
    EXPECT_EQ(SizeOf(*window), Point(width + 14, band + 2 + h + bigH + 2));
    window->AddText(0, "b", false);
    EXPECT_EQ(Place(window->GetLines(0)->Get(0)), Point(2, 2));
    EXPECT_EQ(window->GetColumnWidth(0), width);
    // The height follows the new single row, 2 + h + 2, while the width stays at its earlier
    // maximum.
    EXPECT_EQ(window->GetColumnHeight(0), 2 + h + 2);
    EXPECT_EQ(window->CurrentHeight(), band + 2 + h + 2); // the band stays without its header

    // NewLine starts under the lowest piece.
    window->NewLine(0);
    // "b" was added with false, so without NewLine "c" would have joined its row; NewLine moves
    // the cursor under the tallest piece so far.
    window->AddText(0, "c", false);
    EXPECT_EQ(Place(window->GetLines(0)->Get(1)), Point(2, 2 + h));
}

TEST_F(ColumnsTest, AColumnOutsideTheWindowChangesNothing) {
    auto window = Columns(2);
    window->AddText(1, "x", true);
    const Point size = SizeOf(*window);
    // Indices below zero or at and past the count are ignored by every setter. The getters give
    // nullptr, or 0 for a width.
    for (int column : {-1, 2, 100}) {
        window->SetHeader(column, "Passengers and goods");
        window->AddText(column, "Passengers and goods", true);
        window->SetColumnSize(column, 500, 500);
        window->NewLine(column);
        EXPECT_EQ(window->GetLines(column), nullptr);
        EXPECT_EQ(window->GetHeader(column), nullptr);
        EXPECT_EQ(window->GetColumnWidth(column), 0);
    }
    EXPECT_EQ(SizeOf(*window), size);
    EXPECT_EQ(window->GetHeaderHeight(), 0);
    EXPECT_EQ(window->GetLines(0)->Count(), 0);
    EXPECT_EQ(window->GetLines(1)->Count(), 1);
    // The column's cursor stayed under its line.
    window->AddText(1, "y", false);
    // The cursor in column 1 still sits under "x", at border 2 plus that line's height.
    EXPECT_EQ(window->GetLines(1)->Get(1)->GetY(), 2 + window->GetLines(1)->Get(0)->GetHeight());
}

// Draw order: background box, the top, bottom, left and right frame lines, the band's lower edge,
// then headers, column separators and lines.
TEST_F(ColumnsTest, AWindowDrawsItsFrameBandHeadersLinesAndColumnSeparators) {
    auto window = Columns(2);
    window->SetHeader(0, "A");
    window->AddText(1, "x", true, 0x00ff00);
    window->SetPosition(10, 20);
    const auto [w, h] = SizeOf(*window);
    const int band = window->GetHeaderHeight();
    // Absolute x of the boundary between columns 0 and 1: the window's x plus column 0's width.
    const int left1 = 10 + window->GetColumnWidth(0);
    const auto s = [](int v) { return std::to_string(v); };
    const std::vector<std::string> frame = {
        "box 10 20 " + s(w) + " " + s(h) + " 222222",
        "line 10 20 " + s(10 + w) + " 20 333333",
        "line 10 " + s(20 + h) + " " + s(10 + w) + " " + s(20 + h) + " 333333",
        "line 10 20 10 " + s(20 + h) + " 333333",
        "line " + s(10 + w) + " 20 " + s(10 + w) + " " + s(20 + h) + " 333333",
        "line 10 " + s(20 + band) + " " + s(10 + w) + " " + s(20 + band) + " 333333",
    };
    // The header is drawn at the position plus border. Column 1's separator spans the full height,
    // and "x" sits 2 in from that boundary and 2 below the band.
    const std::vector<std::string> inside = {
        "text 12 22 111111 small A",
        "line " + s(left1) + " 20 " + s(left1) + " " + s(20 + h) + " 333333",
        "text " + s(left1 + 2) + " " + s(20 + band + 2) + " 00ff00 small x",
    };
    std::vector<std::string> all = frame;
    all.insert(all.end(), inside.begin(), inside.end());
    window->Draw();
    EXPECT_EQ(Host().TakeCalls(), all);
    // For a columns window the expanded drawing is the same as the plain one.
    window->DrawAs(true);
    EXPECT_EQ(Host().TakeCalls(), all);

    window->SetFramed(false);
    window->SetFrameColour(0x444444);
    window->Draw();
    const auto unframed = Host().TakeCalls();
    // Without a frame, the box, the four frame lines and the band line all go. Only the header,
    // the separator and the line remain, and the separator takes the new frame colour.
    ASSERT_EQ(unframed.size(), 3u);
    EXPECT_EQ(unframed[1], "line " + s(left1) + " 20 " + s(left1) + " " + s(20 + h) + " 444444");
    window->Hide();
    window->Draw();
    EXPECT_TRUE(Host().TakeCalls().empty());
}

// Cloning keeps sizes, headers, line colours and the cursors. The copy gets its own name, starts
// at (0, 0), holds new line objects and has no entries.
TEST_F(ColumnsTest, ACopyOfARelationWindowIsAPlainColumnWindowWithoutEntries) {
    auto relations = Relations(2);
    relations->SetHeader(0, "Towns");
    relations->AddEntry(0, "Ord", 7, "Ord: 12 t", 0xff0000);
    relations->AddEntry(1, "car 3", 9, "car 3", 0x00ff00);
    relations->SetFramed(false);
    relations->SetPosition(40, 50);
    const auto copy = relations->Clone("copy");
    // The cast holds because the copy's kind is checked to be Columns on the next line.
    auto& columns = static_cast<ColumnsWindow&>(*copy);
    EXPECT_EQ(copy->GetKind(), WindowKind::Columns);
    EXPECT_EQ(copy->GetName(), "copy");
    EXPECT_EQ(Point(copy->GetX(), copy->GetY()), Point(0, 0));
    EXPECT_EQ(SizeOf(*copy), SizeOf(*relations));
    EXPECT_EQ(Widths(columns), Widths(*relations));
    EXPECT_EQ(columns.GetHeaderHeight(), relations->GetHeaderHeight());
    EXPECT_EQ(columns.GetHeader(0)->GetText(), "Towns");
    EXPECT_EQ(columns.GetHeader(1), nullptr);
    EXPECT_EQ(columns.GetLines(0)->Get(0)->GetColour(), 0xff0000);
    EXPECT_NE(columns.GetLines(0)->Get(0), relations->GetLines(0)->Get(0));

    // The original is moved to (0, 0) so that both windows issue identical draw calls.
    relations->SetPosition(0, 0);
    relations->Draw();
    const auto original = Host().TakeCalls();
    copy->Draw();
    EXPECT_EQ(Host().TakeCalls(), original); // unframed too
    // The copy goes on from the same cursors.
    columns.AddText(1, "more", true);
    relations->AddEntry(1, "more", 1, "more", kText);
    // The same text added to column 1 of each window lands at the same place, which shows that the
    // cursors were copied.
    EXPECT_EQ(Place(columns.GetLines(1)->Get(1)), Place(relations->GetLines(1)->Get(1)));
}

class RelationTest : public ColumnsTest {
protected:
    // Two columns at (100, 50): "Towns" with three entries, "Cars" with one.
    void SetUp() override {
        // Runs the base setup first, so the border and minimum are in place before the window is
        // built.
        ColumnsTest::SetUp();
        window_ = Relations(2);
        window_->SetHeader(0, "Towns");
        window_->SetHeader(1, "Cars");
        for (const char* town : {"Ord", "Bel", "Tam"})
            window_->AddEntry(0, town, 1, std::string(town) + " 3 t", 0xff0000);
        window_->AddEntry(1, "car 9", 9, "car 9", 0x00ff00);
        window_->SetPosition(100, 50);
    }
    // Shows a hit as "column name". The name is "-" when no entry is there, and column -1 means
    // the point lies outside every column.
    std::string At(int x, int y) const {
        const RelationInfoWindow::Hit hit = window_->EntryAt(x, y);
        return std::to_string(hit.column) + " " + (hit.entry ? hit.entry->GetName() : "-");
    }

    std::unique_ptr<RelationInfoWindow> window_;
};

// Rows are h tall from band + 2; the border row above the first row counts as the first entry. So
// band + 1 and band + h + 1 give Ord, and band + h + 2 gives Bel. On the band or the top frame the
// point gives a column but no entry. Below a column's last row, past the right edge or left of the
// window, it gives -1. Column 0 covers x from 100 up to column1, and column 1 from column1 up to
// right.
TEST_F(RelationTest, EntryAtGivesTheLineUnderThePointAndNoneBelowTheLastLine) {
    const int h = window_->GetLines(0)->Get(0)->GetHeight();
    const int band = 50 + window_->GetHeaderHeight();
    const int column1 = 100 + window_->GetColumnWidth(0);
    const int right = 100 + window_->CurrentWidth();
    // Column 0 sets the height: border, three rows, border.
    ASSERT_EQ(window_->CurrentHeight(), window_->GetHeaderHeight() + 2 + 3 * h + 2);
    const struct {
        int x, y;
        const char* hit;
        const char* where;
    } cases[] = {
        {105, band + 1, "0 Ord", "the border above the first line"},
        {105, band + h + 1, "0 Ord", "the first line's last row"},
        {105, band + h + 2, "0 Bel", "the first line's bottom edge: the next line"},
        {105, band + 3 * h + 1, "0 Tam", "the last line's last row"},
        {105, band + 3 * h + 2, "-1 -", "the last line's bottom edge"},
        {105, band + 3 * h + 4, "-1 -", "the bottom frame"},
        {105, band + 3 * h + 5, "-1 -", "under the window"},
        {105, 50, "0 -", "the top frame in column 0"},
        {105, band, "0 -", "the band's bottom edge"},
        {column1 + 3, 55, "1 -", "the band of column 1"},
        {column1, band + 5, "1 car 9", "column 0's right edge: column 1"},
        {column1 - 1, band + 5, "0 Ord", "column 0's last pixel column"},
        {column1 + 3, band + h + 2, "-1 -", "column 1 under its only line"},
        {right, band + 5, "-1 -", "the window's right edge"},
        {right - 1, band + 5, "1 car 9", "column 1's last pixel column"},
        {99, band + 5, "-1 -", "left of the window"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.hit) << c.where;
}

TEST_F(RelationTest, EntriesStandBehindTheirLinesInTheirColoursAndOnlyInsideTheColumns) {
    // An entry keeps its name, text, colour and object id; the line drawn for it shows the same
    // text and colour in the small font.
    const std::vector<RelationEntry>& towns = *window_->GetEntries(0);
    ASSERT_EQ(towns.size(), 3u);
    EXPECT_EQ(towns[1].GetName(), "Bel");
    EXPECT_EQ(towns[1].GetText(), "Bel 3 t");
    EXPECT_EQ(towns[1].GetColour(), 0xff0000);
    EXPECT_EQ(window_->GetEntries(1)->at(0).GetObjectId(), 9);
    const TextLine* line = window_->GetLines(0)->Get(1);
    EXPECT_EQ(line->GetText(), "Bel 3 t");
    EXPECT_EQ(line->GetColour(), 0xff0000);
    EXPECT_EQ(line->GetFont(), small_.get());
    EXPECT_EQ(window_->GetKind(), WindowKind::RelationInfo);

    const Point size = SizeOf(*window_);
    // An entry for a column outside the window is dropped whole: no entry, no line and no
    // widening.
    for (int column : {-1, 2}) {
        window_->AddEntry(column, "x", 1, "a long line that would widen a column", 0);
        EXPECT_EQ(window_->GetEntries(column), nullptr);
    }
    EXPECT_EQ(SizeOf(*window_), size);
    EXPECT_EQ(window_->GetEntries(0)->size() + window_->GetEntries(1)->size(), 4u);

    // A plain line without an entry behind it is no relation.
    window_->AddText(1, "note", true);
    const int band = 50 + window_->GetHeaderHeight();
    const int h = line->GetHeight();
    // This y falls on column 1's second row, the plain "note", which has no entry, so no hit is
    // found.
    EXPECT_EQ(At(100 + window_->GetColumnWidth(0) + 3, band + 2 + h + 2), "-1 -");

    // Cleared through either class, entries and lines go together.
    static_cast<ColumnsWindow&>(*window_).Clear();
    EXPECT_TRUE(window_->GetEntries(0)->empty());
    EXPECT_EQ(window_->GetLines(0)->Count(), 0);
    window_->AddEntry(0, "New", 2, "New", 0x0000ff);
    // After the clear the new entry is the first row again, so band + 3 finds it.
    EXPECT_EQ(At(105, band + 3), "0 New");
}

} // namespace
