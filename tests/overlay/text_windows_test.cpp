// Text, batch and request-list windows: the flow of their text and their size, drawing, the
// request list's lines and selections, and the batch window's place and arrow.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/batch_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_window.h"
#include "protocol/palette.h"

#include <string>
#include <vector>

namespace {

using Point = std::pair<int, int>;

class TextWindowsTest : public OverlayTest {
protected:
    // The colours, in order, are for the text, the background box and the frame lines, as the
    // drawing test shows: 0x111111, 0x222222, 0x333333.
    std::unique_ptr<TextWindow> Text() {
        return std::make_unique<TextWindow>("text", small_.get(), 0x111111, 0x222222, 0x333333);
    }
    // With no owner the batch window is free and points at its own world position.
    std::unique_ptr<BatchInfoWindow> Batch(WindowOwner* owner = nullptr) {
        return std::make_unique<BatchInfoWindow>("batch", owner, small_.get(), 0x111111, 0x222222,
                                                 0x333333);
    }
    // The list has an empty name; lines are added in order, so index i holds lines[i].
    std::unique_ptr<RequestListWindow> Requests(const std::vector<std::string>& lines) {
        auto list =
            std::make_unique<RequestListWindow>("", small_.get(), 0x111111, 0x222222, 0x333333);
        for (const std::string& line : lines)
            list->AddLine(line);
        return list;
    }
    // Runs the check on a text window and on a batch window, whose text behaves the same.
    template <class Check> void ForBothKinds(Check check) {
        check(*Text(), "text window");
        check(*Batch(), "batch window");
    }
    static Point Place(const TextLine* line) { return {line->GetX(), line->GetY()}; }
    static Point SizeOf(const OverlayWindow& window) {
        return {window.CurrentWidth(), window.CurrentHeight()};
    }
};

TEST_F(TextWindowsTest, AnEmptyWindowHasTheMinimumSizeReadOncePerApplicationAndPair) {
    // An empty window is the minimum plus the border on each side: 10 + 2 * 4 = 18 wide and 0 + 2
    // * 4 = 8 high.
    Configure({.border = 4, .minWidth = 10, .minHeight = 0});
    ForBothKinds(
        [&](auto& window, const char* kind) { EXPECT_EQ(SizeOf(window), Point(18, 8)) << kind; });
    EXPECT_EQ(SizeOf(*Requests({})), Point(18, 8));
    // Text windows and request lists share one pair, batch windows have their own.
    EXPECT_EQ(Host().minimumReads, 2);
    Text();
    EXPECT_EQ(Host().minimumReads, 2);
}

TEST_F(TextWindowsTest, PiecesFlowAlongALineAndANewLineStartsUnderTheLowest) {
    const auto [w1, h1] = Size(*small_, "Load");
    const auto [w2, h2] = Size(*big_, "Depot");
    ASSERT_GT(h2, h1);
    ForBothKinds([&](auto& window, const char* kind) {
        // A false flag keeps the next piece on this line; true sends it to a new line, which
        // starts below that line's tallest piece, the big font's h2.
        window.AddText("Load", false);
        window.AddText("Depot", true, -1, big_.get());
        window.AddText("x", false);
        EXPECT_EQ(Place(window.GetLine(0)), Point(2, 2)) << kind;
        EXPECT_EQ(Place(window.GetLine(1)), Point(2 + w1, 2)) << kind;
        EXPECT_EQ(Place(window.GetLine(2)), Point(2, 2 + h2)) << kind;
        const auto [w3, h3] = Size(*small_, "x");
        // The width is the longest line, Load plus Depot, and the height covers both lines, each
        // with a 2-pixel border on both sides.
        EXPECT_EQ(SizeOf(window), Point(2 + w1 + w2 + 2, 2 + h2 + h3 + 2)) << kind;
        EXPECT_EQ(Point(window.GetText().GetCursorX(), window.GetText().GetCursorY()),
                  Point(2 + w3, 2 + h2))
            << kind;
        // A new line starts under the lowest piece, not under the one that ended the line.
        window.AddText("Big", false, -1, big_.get());
        window.AddText("s", true);
        window.AddText("y", false);
        // Piece 5, y, starts below the line of x, Big and s, whose tallest piece is the big font's
        // h2.
        EXPECT_EQ(Place(window.GetLine(5)), Point(2, 2 + h2 + h2)) << kind;
        window.NewLine();
        window.AddText("z", false);
        // The line holding y has only small text, so z lies one small height, h3, further down.
        EXPECT_EQ(Place(window.GetLine(6)), Point(2, 2 + h2 + h2 + h3)) << kind;
    });
}

TEST_F(TextWindowsTest, ClearingKeepsTheSizeUntilTheNextPieceSizesTheWindowAnew) {
    const auto [w, h] = Size(*small_, "x");
    const auto [wide, high] = Size(*big_, "Warehouse 12");
    const struct {
        WindowKeys keys;
        Point afterOnePiece;
    } cases[] = {
        {{.border = 2}, {w + 4, h + 4}},
        {{.border = 2, .minWidth = 40, .minHeight = 30}, {44, 34}},
    };
    for (const auto& c : cases) {
        Configure(c.keys);
        ForBothKinds([&](auto& window, const char* kind) {
            window.AddText("Warehouse 12", true, -1, big_.get());
            const Point full = SizeOf(window);
            // The big text sets the size unless the minimum is larger.
            EXPECT_EQ(full, Point(std::max(wide + 4, c.keys.minWidth + 4),
                                  std::max(high + 4, c.keys.minHeight + 4)));
            window.Clear();
            EXPECT_EQ(window.GetLineCount(), 0) << kind;
            EXPECT_EQ(SizeOf(window), full) << kind;
            window.AddText("x", false);
            EXPECT_EQ(SizeOf(window), c.afterOnePiece) << kind;
            // After clearing, the first piece starts again at the top left inside the border.
            EXPECT_EQ(Place(window.GetLine(0)), Point(2, 2)) << kind;
        });
    }
}

TEST_F(TextWindowsTest, ColourMinusOneAndNullFontAreTheWindowsOwn) {
    ForBothKinds([&](auto& window, const char* kind) {
        window.AddText("a", false);
        window.AddText("b", false, 0x00ff00, big_.get());
        // An explicit colour 0 is kept and not taken as the window's own; only the null font falls
        // back to the small font.
        window.AddText("c", false, 0, nullptr);
        EXPECT_EQ(window.GetLine(0)->GetColour(), 0x111111) << kind;
        EXPECT_EQ(window.GetLine(0)->GetFont(), small_.get()) << kind;
        EXPECT_EQ(window.GetLine(1)->GetColour(), 0x00ff00) << kind;
        EXPECT_EQ(window.GetLine(1)->GetFont(), big_.get()) << kind;
        EXPECT_EQ(window.GetLine(2)->GetColour(), 0) << kind;
        EXPECT_EQ(window.GetLine(2)->GetFont(), small_.get()) << kind;
    });
}

TEST_F(TextWindowsTest, ATextWindowDrawsItsFrameOnItsEdgesAndItsTextInside) {
    auto window = Text();
    window->AddText("Help", true);
    window->SetPosition(10, 20);
    const auto [w, h] = SizeOf(*window);
    window->Draw();
    // The background box comes first, then the top, bottom, left and right frame lines, then the
    // text at the window's place plus the 2-pixel border.
    const std::vector<std::string> framed = {
        "box 10 20 " + std::to_string(w) + " " + std::to_string(h) + " 222222",
        "line 10 20 " + std::to_string(10 + w) + " 20 333333",
        "line 10 " + std::to_string(20 + h) + " " + std::to_string(10 + w) + " " +
            std::to_string(20 + h) + " 333333",
        "line 10 20 10 " + std::to_string(20 + h) + " 333333",
        "line " + std::to_string(10 + w) + " 20 " + std::to_string(10 + w) + " " +
            std::to_string(20 + h) + " 333333",
        "text 12 22 111111 small Help",
    };
    EXPECT_EQ(Host().TakeCalls(), framed);

    window->SetFramed(false);
    // Without the frame, only the text call remains.
    window->DrawAs(true);
    EXPECT_EQ(Host().TakeCalls(), std::vector<std::string>{framed.back()});
    window->Hide();
    window->Draw();
    EXPECT_TRUE(Host().TakeCalls().empty());
}

TEST_F(TextWindowsTest, ARequestListWritesItsSelectedLineGreenAndTheOthersWhite) {
    auto list = Requests({"r0", "r1"});
    list->Select(1, true);
    list->SetPosition(0, 0);
    Host().TakeCalls();
    list->Draw();
    const auto calls = Host().TakeCalls();
    // Seven calls: the box, four frame lines and one text for each line, so the two texts are at
    // indices 5 and 6.
    ASSERT_EQ(calls.size(), 7u);
    const int h = list->GetLine(0)->GetHeight();
    EXPECT_EQ(calls[5], "text 2 2 ffffff small r0");
    EXPECT_EQ(calls[6], "text 2 " + std::to_string(2 + h) + " 00ff00 small r1");

    // A copy is a plain text window: its lines in their own colour, none highlighted.
    const auto copy = list->Clone("");
    EXPECT_EQ(copy->GetKind(), WindowKind::Text);
    EXPECT_EQ(SizeOf(*copy), SizeOf(*list));
    copy->Draw();
    const auto copied = Host().TakeCalls();
    ASSERT_EQ(copied.size(), 7u);
    EXPECT_EQ(copied[6], "text 2 " + std::to_string(2 + h) + " 111111 small r1");
}

TEST_F(TextWindowsTest, LineAtFindsTheLineOfAPixelRowInsideTheWindow) {
    auto list = Requests({"first", "second", "third"});
    list->SetPosition(100, 50);
    const int w = list->CurrentWidth(), h = list->CurrentHeight();
    const int line = list->GetLine(0)->GetHeight();
    // Lines stack with no gap, so three lines fill 3 * line between the borders.
    ASSERT_EQ(h, 2 + 3 * line + 2);
    const int top = 52; // window top + border
    // Across the width, the frame and border columns from x = 100 to x = 100 + w still hit a line;
    // down the height, only rows top through top + 3 * line do, and a row where two lines meet
    // belongs to the upper one.
    const struct {
        int x, y, index;
        const char* where;
    } cases[] = {
        {99, top, -1, "left of the window"},
        {100 + w + 1, top, -1, "right of the window"},
        {110, 50, -1, "top frame"},
        {110, 51, -1, "border above the first line"},
        {110, top, 0, "first line's top row"},
        {110, top + line - 1, 0, "first line's bottom row"},
        {110, top + line, 0, "row shared by two lines: the upper"},
        {110, top + line + 1, 1, "second line"},
        {100, top + line + 1, 1, "left frame beside the second line"},
        {101, top + line + 1, 1, "left border beside the second line"},
        {100 + w, top + line + 1, 1, "right frame beside the second line"},
        {110, top + 3 * line, 2, "last line's bottom edge"},
        {110, top + 3 * line + 1, -1, "border below the last line"},
        {110, 50 + h, -1, "bottom frame"},
        {110, 50 + h + 1, -1, "under the window"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->LineAt(c.x, c.y), c.index) << c.where;
}

TEST_F(TextWindowsTest, EverySelectionChangePassesThroughNoneAndClearsTheBatchWindows) {
    auto list = Requests({"r0", "r1", "r2"});
    // Selecting another line deselects the old one first. Selecting the line already selected,
    // deselecting an unselected line, or using an index outside 0 to 2 sends nothing and clears
    // nothing.
    const struct {
        int index;
        bool on;
        std::vector<std::string> traffic;
    } steps[] = {
        // From none: the deselection still clears the batch windows first.
        {0, true, {"clear batch windows", "REQUEST_SELECT r0"}},
        {0, true, {}},
        {2, true, {"REQUEST_DESELECT r0", "clear batch windows", "REQUEST_SELECT r2"}},
        {1, false, {}},
        {2, false, {"REQUEST_DESELECT r2", "clear batch windows"}},
        {3, true, {}},
        {-1, true, {}},
    };
    for (const auto& s : steps) {
        list->Select(s.index, s.on);
        EXPECT_EQ(Host().TakeTraffic(), s.traffic) << s.index << " " << s.on;
    }
    list->DeselectAll();
    EXPECT_EQ(Host().TakeTraffic(), std::vector<std::string>{"clear batch windows"});
}

TEST_F(TextWindowsTest, SelectByNameActsOnTheFirstLineOfThatName) {
    auto list = Requests({"a", "twin", "twin"});
    list->SelectByName("none", true);
    EXPECT_TRUE(Host().TakeTraffic().empty());
    // Of the two lines named twin, only index 1, the first, is selected.
    list->SelectByName("twin", true);
    EXPECT_TRUE(list->IsSelected(1));
    EXPECT_FALSE(list->IsSelected(2));
    EXPECT_EQ(list->FirstSelected(), "twin");
    list->SelectByName("twin", false);
    EXPECT_FALSE(list->IsSelected(1));
    EXPECT_EQ(list->FirstSelected(), std::nullopt);
    // Indices out of range answer false instead of failing.
    EXPECT_FALSE(list->IsSelected(3));
    EXPECT_FALSE(list->IsSelected(-1));
}

TEST_F(TextWindowsTest, EveryLineIsSelectableAndLongNamesGoOutWhole) {
    std::vector<std::string> names;
    for (int i = 0; i < 255; ++i)
        names.push_back("request " + std::to_string(i));
    // The 5000-character name comes back whole because SendToPeer builds its line from the frame's
    // bytes and not through the 256-byte Format buffer.
    names[150] = std::string(5000, 'n');
    auto list = Requests(names);
    list->Select(150, true);
    EXPECT_TRUE(list->IsSelected(150));
    EXPECT_EQ(Host().TakeTraffic(),
              (std::vector<std::string>{"clear batch windows", "REQUEST_SELECT " + names[150]}));
    // Selecting the last of the 255 lines moves the selection there.
    list->Select(254, true);
    EXPECT_EQ(list->FirstSelected(), "request 254");
}

TEST_F(TextWindowsTest, DeletingARequestListDeselectsAndDestroysEveryBatchWindow) {
    auto list = Requests({"r0", "r1"});
    list->Select(1, true);
    StandInOwner car("car", 4);
    car.CreateBatchWindow(small_.get(), 1, 2, 3);
    // A free batch window in the host's batches list, alongside the one that car owns.
    Host().WindowList(WindowListKind::Batches).AddWindow(Batch().release());
    // Drops the traffic of the setup selection so that only the deletion's traffic is compared.
    Host().TakeTraffic();

    list.reset();
    EXPECT_EQ(Host().TakeTraffic(),
              (std::vector<std::string>{"REQUEST_DESELECT r1", "clear batch windows"}));
    EXPECT_EQ(car.GetBatchWindow(), nullptr);
    EXPECT_EQ(Host().WindowList(WindowListKind::Batches).Count(), 0);
    // The owned window, the free one and the list itself went.
    EXPECT_EQ(Host().forgotten.size(), 3u);
}

TEST_F(TextWindowsTest, ABatchWindowHangsItsArrowTipOnItsAnchor) {
    StandInOwner car("car", 4);
    car.batchAnchor = {300.7f, 200.2f, 5.0f};
    BatchInfoWindow* window = car.CreateBatchWindow(small_.get(), 1, 2, 3);
    window->AddText("Batch 7", true);
    const auto [w, h] = SizeOf(*window);
    window->UpdatePosition();
    // The arrow tip hangs on the anchor: x is the anchor minus half the width, and y is the anchor
    // minus the height and the 6-pixel arrow, cut to int; with w = 40, 300.7 - 20 = 280.7 becomes
    // 280.
    const Point placed(static_cast<int>(300.7f - w / 2), static_cast<int>(200.2f - h - 6));
    EXPECT_EQ(Point(window->GetX(), window->GetY()), placed);
    EXPECT_TRUE(window->IsVisible());

    Host().TakeCalls();
    window->Draw();
    auto calls = Host().TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "sprite " + std::to_string(placed.first + w / 2 - 5) + " " +
                            std::to_string(placed.second + h) + " SPRITE_BATCH_ARROW");
    // Without the arrow in the hover form.
    window->DrawAs(true);
    calls = Host().TakeCalls();
    // In the hover form the box comes first, with no sprite before it.
    EXPECT_EQ(calls[0].rfind("box ", 0), 0u);

    // Behind the camera: hidden where it stood; back in front: placed and shown.
    car.batchAnchor.z = -1.0f;
    window->UpdatePosition();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Point(window->GetX(), window->GetY()), placed);
    window->Draw();
    EXPECT_TRUE(Host().TakeCalls().empty());
    car.batchAnchor = {50.0f, 100.0f, 1.0f};
    window->UpdatePosition();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Point(window->GetX(), window->GetY()), Point(50 - w / 2, 100 - h - 6));

    // A hidden owner keeps its window hidden, though it is placed.
    car.Hide();
    car.batchAnchor = {60.0f, 100.0f, 1.0f};
    // Placement still follows the anchor, while visibility follows the owner.
    window->UpdatePosition();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetX(), 60 - w / 2);
}

TEST_F(TextWindowsTest, AFreeBatchWindowPointsAtItsOwnPlace) {
    auto window = Batch();
    window->SetWorldPosition({-20.5f, 40.0f, 3.0f});
    window->Hide();
    // With no owner to keep it hidden, UpdatePosition shows the window again once its point is in
    // front of the camera.
    window->UpdatePosition();
    const auto [w, h] = SizeOf(*window);
    // The cast cuts toward zero: with w = 40, -20.5 - 20 = -40.5 becomes -40.
    EXPECT_EQ(Point(window->GetX(), window->GetY()),
              Point(static_cast<int>(-20.5f - w / 2), 40 - h - 6));
    EXPECT_TRUE(window->IsVisible());

    Host().camera = {-20.5f, 43.0f, 7.0f};
    // The distance from the camera to the world position is sqrt(0 + 3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(window->CameraDistance(), 5.0f);

    // Closing only sets the flag: whoever holds the window deletes it.
    window->Close();
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(Host().forgotten.empty());
}

TEST_F(TextWindowsTest, ABatchWindowsCopyTakesItsLooksPlaceAndOwner) {
    StandInOwner car("car", 4);
    // The owner is hidden before the window is made, and the copy reports itself as hidden too.
    car.Hide();
    BatchInfoWindow* window = car.CreateBatchWindow(small_.get(), 1, 2, 3);
    window->AddText("one", true);
    window->SetWorldPosition({1.0f, 2.0f, 3.0f});
    window->SetPosition(40, 50);
    const auto copy = window->Clone("");
    auto& batch = static_cast<BatchInfoWindow&>(*copy);
    EXPECT_EQ(batch.GetKind(), WindowKind::BatchInfo);
    EXPECT_EQ(batch.GetOwner(), &car);
    EXPECT_FALSE(batch.IsVisible());
    // The screen place is not carried over: the copy starts at (0, 0) until it is placed.
    EXPECT_EQ(Point(batch.GetX(), batch.GetY()), Point(0, 0));
    EXPECT_EQ(SizeOf(batch), SizeOf(*window));
    EXPECT_EQ(batch.GetWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(batch.GetArrow(), window->GetArrow());
    ASSERT_EQ(batch.GetLineCount(), 1);
    EXPECT_EQ(batch.GetLine(0)->GetText(), "one");
    // The copy is in no list and closes without its owner.
    batch.AttachToObject(nullptr);
    EXPECT_EQ(Host().WindowList(WindowListKind::Batches).Count(), 1);
}

} // namespace
