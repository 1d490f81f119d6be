// What both programs' overlays share: the hit test over the four window lists, the hover stack
// with its tooltip, the hovered window and chart forgotten as windows go, and a click that
// selects in the window under the mouse.
#include "overlay/agents_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_window.h"
#include "protocol/chart_messages.h"
#include "protocol/palette.h"
#include "shell/help_bar.h"
#include "shell/hover_windows.h"
#include "shell/window_clicks.h"
#include "shell/window_hit_test.h"
#include "tests/shell/app_fixture.h"
#include "tests/shell/windowed_objects.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the shared overlay behaviour. It starts a TestApp with a window font, builds plain
// text windows that the test owns, and places references to them in the application's four window
// lists.
class SharedOverlayTest : public AppFixture {
protected:
    TestApp& Open() {
        Start("FPS=1000\nAPPLICATION_TITLE=Test\nFONT_WINDOW_REGULAR=" + std::string(kDejaVu) +
              "\n" + WindowKeys());
        // The arrow picture is written before Make and the palette after it. The palette's lookup
        // goes through g_app, which exists only once the application is made.
        WriteArrow(9, 6, 255, 0, 255);
        TestApp& app = Make();
        CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
        font_ = app.LoadFont("FONT_WINDOW_REGULAR", kDejaVu);
        return app;
    }
    // A plain window of the size at the point, referenced in the list; the test owns it.
    TextWindow* Box(WindowRefList& list, int x, int y, int width, int height) {
        // Ownership stays in windows_ while the list only refers to the window. This is why
        // TearDown must empty the lists before it frees the windows.
        auto owned = std::make_unique<TextWindow>("", font_, 1, 2, 3);
        TextWindow* window = owned.get();
        windows_.push_back(std::move(owned));
        window->SetSize(width, height);
        window->SetPosition(x, y);
        list.AddWindow(window);
        return window;
    }
    void TearDown() override {
        // The lists are emptied first so that no list still refers to a window that
        // windows_.clear() then destroys. The null check covers a test that never reached Make.
        if (g_app != nullptr) {
            for (WindowRefList* list :
                 {&g_app->GetVehicleAgentsWindows(), &g_app->GetTownAgentsWindows(),
                  &g_app->GetChartWindows(), &g_app->GetBatchWindows()})
                list->Clear();
        }
        windows_.clear();
        AppFixture::TearDown();
    }

    // Set by Open and null until then. Every window Box builds draws with it.
    FontEntry* font_ = nullptr;
    // Owns each window made by Box, whatever list or parent it was handed to.
    std::vector<std::unique_ptr<OverlayWindow>> windows_;
};

TEST_F(SharedOverlayTest, TheHitTestFindsTheLastWindowOfTheShownListsUnderThePoint) {
    TestApp& app = Open();
    TextWindow* vehicle = Box(app.GetVehicleAgentsWindows(), 10, 10, 50, 50);
    TextWindow* child = Box(app.GetTownAgentsWindows(), 0, 0, 30, 20);
    // With the child taken out of the town list, it is reached only through its parent. So
    // switching vehicles off also hides it, as the "vehicles off, child too" case expects.
    app.GetTownAgentsWindows().RemoveRefTo(child);
    vehicle->SetChild(child);
    vehicle->SetPosition(10, 10); // the child at (60, 10)
    TextWindow* town = Box(app.GetTownAgentsWindows(), 40, 40, 50, 50);
    TextWindow* chart = Box(app.GetChartWindows(), 45, 45, 10, 10);
    TextWindow* batch = Box(app.GetBatchWindows(), 200, 200, 10, 10);
    TextWindow* hiddenBatch = Box(app.GetBatchWindows(), 300, 300, 10, 10);
    hiddenBatch->Hide();
    ASSERT_EQ(child->GetX(), 60);

    struct Case {
        const char* name;
        // The four flags are read in the order vehicles, towns, charts, batches, as the cases
        // below switch them off one by one.
        WindowToggles toggles;
        int x, y;
        OverlayWindow* expected;
    };
    // A default WindowToggles is used as every list switched on.
    const WindowToggles all;
    // The cases show which window wins and which points count as inside. A later list wins over an
    // earlier one at the same point, so chart beats town and town beats vehicle. A box's far edge
    // still counts: the child at (60, 10), 30 × 20, is hit at (90, 30) but not at (91, 15). A
    // hidden window is found as readily as a shown one.
    const Case cases[] = {
        {"vehicle window", all, 20, 20, vehicle},
        {"its right and bottom edge", all, 60, 60, town},
        {"its child", all, 70, 15, child},
        {"the child's far corner", all, 90, 30, child},
        {"beside the child", all, 91, 15, nullptr},
        {"town over vehicle", all, 45, 41, town},
        {"chart over town", all, 50, 50, chart},
        {"charts off", {true, true, false, true}, 50, 50, town},
        {"towns and charts off", {true, false, false, true}, 50, 50, vehicle},
        {"vehicles off, child too", {false, true, true, true}, 70, 15, nullptr},
        {"batch", all, 205, 205, batch},
        {"batches off", {true, true, true, false}, 205, 205, nullptr},
        {"a hidden window is still hit", all, 305, 305, hiddenBatch},
        {"nothing", all, 150, 150, nullptr},
    };
    // WindowAt returns null when no window of a switched-on list holds the point.
    for (const Case& c : cases)
        EXPECT_EQ(WindowAt(app, c.toggles, c.x, c.y), c.expected) << c.name;
}

TEST_F(SharedOverlayTest, TheHoverPassStacksDetachedCopiesOfTheWindowsUnderTheMouse) {
    TestApp& app = Open();
    // All four windows and the batch window sit at (100, 100), so all of them lie under the mouse
    // at (105, 105). Only the hidden one is left out of the stack, although the hit test would
    // still find it.
    StandInOwner car1("car1", 1), car2("car2", 2), town("town", 3, DisplayedObject::kTown),
        hidden("hidden", 4);
    std::vector<AgentsWindow*> agents;
    for (StandInOwner* owner : {&car1, &car2, &town, &hidden}) {
        AgentsWindow* window = owner->CreateAgentsWindow(font_, 1, 2, 3);
        window->AddInfoText(owner->GetName() + " info", true);
        owner->AddAgent("driver", 1);
        // DrawAs(true) draws the expanded form; the click test treats DrawAs(false) as the
        // collapsed one.
        window->DrawAs(true);
        window->SetPosition(100, 100);
        agents.push_back(window);
    }
    hidden.Hide();
    BatchInfoWindow* batch = car1.CreateBatchWindow(font_, 1, 2, 3);
    batch->AddText("cargo", true);
    batch->SetPosition(100, 100);

    HoverWindows hover;
    hover.Update(app, WindowToggles{}, 105, 105);
    // The town's copy first, then the two visible vehicles' in list order, then the batch's.
    const auto& copies = hover.GetCopies();
    ASSERT_EQ(copies.size(), 4u);
    const OverlayWindow* originals[] = {agents[2], agents[0], agents[1], batch};
    // Copies stack down the left side from (3, 3), each one 5 pixels below the previous copy's
    // full height. For example, a first copy 40 high puts the second at y = 3 + 40 + 5 = 48.
    int y = 3;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const OverlayWindow& copy = *copies[i];
        EXPECT_EQ(copy.GetKind(), originals[i]->GetKind()) << i;
        EXPECT_EQ(std::pair(copy.GetX(), copy.GetY()), std::pair(3, y)) << i;
        EXPECT_EQ(copy.GetOwner(), nullptr) << i;
        EXPECT_TRUE(copy.IsVisible()) << i;
        y += copy.GetHeight(true) + 5;
    }
    // The originals stay where they were and whose they were.
    EXPECT_EQ(agents[0]->GetOwner(), &car1);
    EXPECT_EQ(std::pair(agents[0]->GetX(), agents[0]->GetY()), std::pair(100, 100));
    // copies[1] carrying "car1 info" shows that the vehicles follow the town in their list order.
    EXPECT_EQ(static_cast<const AgentsWindow&>(*copies[1]).GetInfoLine(0)->GetText(), "car1 info");

    // Lists switched off are left out; the old copies go.
    hover.Update(app, WindowToggles{false, true, true, false}, 105, 105);
    ASSERT_EQ(hover.GetCopies().size(), 1u);
    EXPECT_EQ(static_cast<const AgentsWindow&>(*hover.GetCopies()[0]).GetInfoLine(0)->GetText(),
              "town info");
    // At (5, 5) no window is under the mouse, so the pass leaves an empty stack.
    hover.Update(app, WindowToggles{}, 5, 5);
    EXPECT_TRUE(hover.GetCopies().empty());
}

TEST_F(SharedOverlayTest, AHoveredChartSquareGetsATooltipOfOneLinePerPiece) {
    TestApp& app = Open();
    StandInOwner car("car", 1);
    ChartWindow* hiddenChart = car.AddChart("hidden", font_, 1, 2, 3);
    ChartWindow* chart = car.AddChart("goods", font_, 1, 2, 3);
    const std::vector<SetChartItem> squares = {{"a<n>b", 0}, {"single", 0}};
    chart->AddSquares("row", squares);
    chart->SetPosition(200, 200);
    hiddenChart->AddBar("bar", 1, 10);
    hiddenChart->SetPosition(200, 200);
    // The hidden chart is flagged as hovered by hand, to check that a pass leaves the flags of
    // hidden charts alone.
    hiddenChart->SetHovered(true);
    hiddenChart->Hide();
    // AddChart's result is used as a horizontal chart to reach its bar area and square thickness.
    auto& horizontal = static_cast<HorizontalChartWindow&>(*chart);
    // The first square's middle.
    const int b = horizontal.GetBorder(), t = horizontal.GetThickness();
    // Half a square's thickness into the bar area gives the middle column of the first square.
    const int sx = 200 + horizontal.GetBarAreaX() + t / 2;
    int sy = -1;
    // The scan walks down that column from the chart's top, and the first row where SquareAt finds
    // a square is the point the test hovers. The variable b is used only in the failure message.
    for (int y = 200; y < 200 + chart->CurrentHeight() && sy < 0; ++y)
        if (chart->SquareAt(sx, y) != nullptr)
            sy = y;
    ASSERT_GE(sy, 0) << "no square found, border " << b;

    HoverWindows hover;
    hover.Update(app, WindowToggles{}, sx, sy);
    EXPECT_EQ(hover.GetHoveredChart(), chart);
    EXPECT_TRUE(chart->IsHovered());
    // A hidden chart keeps its flag.
    EXPECT_TRUE(hiddenChart->IsHovered());
    const auto& copies = hover.GetCopies();
    // The hovered chart gives two entries: the chart's detached copy, then the tooltip for its
    // square.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->GetKind(), WindowKind::Chart);
    // The copy shows the original's title.
    EXPECT_EQ(static_cast<const ChartWindow&>(*copies[0]).GetTitle().GetText(), "goods");
    const auto& tooltip = static_cast<const TextWindow&>(*copies[1]);
    ASSERT_EQ(tooltip.GetLineCount(), 2);
    EXPECT_EQ(tooltip.GetLine(0)->GetText(), "a");
    EXPECT_EQ(tooltip.GetLine(1)->GetText(), "b");
    EXPECT_GT(tooltip.GetLine(1)->GetY(), tooltip.GetLine(0)->GetY());
    // The tooltip sits 5 pixels right of the mouse, with its bottom edge 5 pixels above it.
    EXPECT_EQ(tooltip.GetX(), sx + 5);
    EXPECT_EQ(tooltip.GetY() + tooltip.GetHeight(true), sy - 5);

    // Away from the chart its flag goes and nothing is hovered.
    hover.Update(app, WindowToggles{}, 5, 5);
    EXPECT_EQ(hover.GetHoveredChart(), nullptr);
    EXPECT_FALSE(chart->IsHovered());

    // With charts off: no chart copy, no tooltip, no hovered chart, and the flags stay.
    hover.Update(app, WindowToggles{}, sx, sy);
    // With charts switched off, the pass drops the copies and the hovered chart. The chart's flag
    // is not cleared, and the hit test no longer finds it either.
    hover.Update(app, WindowToggles{true, true, false, true}, sx, sy);
    EXPECT_TRUE(hover.GetCopies().empty());
    EXPECT_EQ(hover.GetHoveredChart(), nullptr);
    EXPECT_TRUE(chart->IsHovered());
    EXPECT_EQ(WindowAt(app, WindowToggles{true, true, false, true}, sx, sy), nullptr);
}

TEST_F(SharedOverlayTest, EveryFifthFrameIsAHoverPass) {
    Open();
    HoverWindows hover;
    std::vector<int> passes;
    // From a fresh HoverWindows, CountFrame returns true on frames 5, 10 and 15 only.
    for (int frame = 1; frame <= 15; ++frame)
        if (hover.CountFrame())
            passes.push_back(frame);
    EXPECT_EQ(passes, (std::vector<int>{5, 10, 15}));
}

TEST_F(SharedOverlayTest, AGoneWindowIsNeitherHoveredNorTheHoveredChart) {
    TestApp& app = Open();
    auto car = std::make_unique<StandInOwner>("car", 1);
    ChartWindow* chart = car->AddChart("goods", font_, 1, 2, 3);
    chart->AddBar("bar", 1, 100);
    chart->SetPosition(10, 10);
    HoverWindows hover;
    // FindHoveredWindow sets the hovered window, and Update sets the hovered chart and builds the
    // copy. Both then point at the chart that is about to be removed.
    hover.FindHoveredWindow(app, WindowToggles{}, 12, 12);
    hover.Update(app, WindowToggles{}, 12, 12);
    ASSERT_EQ(hover.GetHoveredWindow(), chart);
    ASSERT_EQ(hover.GetHoveredChart(), chart);
    // The application passes every deleted window on, as the 3D and 2D programs do.
    app.hovered = chart;
    car->RemoveChart("goods");
    // RemoveChart deletes the window and calls the application's ForgetWindow hook. The hook
    // clears hovered and records the window in forgottenWindows, which the loop below relays to
    // the hover stack.
    ASSERT_EQ(app.hovered, nullptr);
    for (const OverlayWindow* gone : app.forgottenWindows)
        hover.ForgetWindow(gone);
    EXPECT_EQ(hover.GetHoveredWindow(), nullptr);
    EXPECT_EQ(hover.GetHoveredChart(), nullptr);
    // The copy stays the stack's until the next pass.
    EXPECT_EQ(hover.GetCopies().size(), 1u);
}

TEST_F(SharedOverlayTest, AClickTogglesTheAgentRowOrRequestLineUnderIt) {
    TestApp& app = Open();
    StandInOwner car("car", 1);
    AgentsWindow* agents = car.CreateAgentsWindow(font_, 1, 2, 3);
    car.AddAgent("driver", 1);
    car.AddAgent("HumRed", 2);
    agents->SetPosition(50, 50);
    agents->DrawAs(true);
    const TextLine& driver = *agents->GetAgentLine(0);
    // The middle of the first agent row is the window top, plus the icon row, plus the info block,
    // plus 2, plus half the line's height. The x is one pixel inside the line's left edge.
    const int rowY = 50 + agents->GetIconRowHeight() + agents->GetInfoHeight() + 2 + driver.GetY() +
                     driver.GetHeight() / 2;
    const int rowX = 50 + driver.GetX() + 1;

    // For an agents window, the last argument does not decide anything: two clicks select and then
    // deselect. The return value is true when the overlay took the click.
    EXPECT_TRUE(ToggleSelectionAt(agents, rowX, rowY, false));
    EXPECT_TRUE(agents->IsAgentSelected(0));
    EXPECT_TRUE(ToggleSelectionAt(agents, rowX, rowY, true));
    EXPECT_FALSE(agents->IsAgentSelected(0));
    // The frame above the rows, and the collapsed form, reach the scene.
    EXPECT_FALSE(ToggleSelectionAt(agents, 51, 51, false));
    agents->DrawAs(false);
    EXPECT_FALSE(ToggleSelectionAt(agents, rowX, rowY, false));
    // A null window takes no click.
    EXPECT_FALSE(ToggleSelectionAt(nullptr, rowX, rowY, true));

    auto requests = std::make_unique<RequestListWindow>("", font_, 1, 2, 3);
    requests->AddLine("order 1");
    requests->AddLine("order 2");
    requests->SetPosition(300, 300);
    // Two pixels below the top of the second line, so the point lies inside it.
    const int lineY = 300 + requests->GetLine(1)->GetY() + 2;
    // The 2D program selects no request line by a click.
    EXPECT_FALSE(ToggleSelectionAt(requests.get(), 305, lineY, false));
    EXPECT_FALSE(requests->IsSelected(1));
    // With the flag set, a click toggles the request line under it, first on and then off again.
    EXPECT_TRUE(ToggleSelectionAt(requests.get(), 305, lineY, true));
    EXPECT_TRUE(requests->IsSelected(1));
    EXPECT_TRUE(ToggleSelectionAt(requests.get(), 305, lineY, true));
    EXPECT_FALSE(requests->IsSelected(1));
    (void)app;
}

TEST_F(SharedOverlayTest, TheHelpBarListsItsKeysInTheirTogglesColoursAtTheBottomCentre) {
    TestApp& app = Open();
    TextWindow bar("HelpWindow", font_, GetPaletteColor(PaletteColor::White),
                   GetPaletteColor(PaletteColor::Black), GetPaletteColor(PaletteColor::White));
    // In the expected lines, a key is green when its third field is true and red when it is false.
    // V continues into L on one row, and "   S" opens a new row.
    const HelpSegment segments[] = {
        {"V", " - first      ", true, false},
        {"L", " - second", false, true},
        {"   S", " - third", true, true},
    };
    // Built twice: the second build replaces the first.
    FillHelpBar(bar, segments, 1024, 768);
    FillHelpBar(bar, segments, 1024, 768);
    const int green = GetPaletteColor(PaletteColor::Green),
              red = GetPaletteColor(PaletteColor::Red),
              white = GetPaletteColor(PaletteColor::White);
    struct Line {
        const char* text;
        int colour;
        bool newRow;
    };
    // Each segment gives two lines, the key and then its text, and the text is always white.
    const Line lines[] = {{"V", green, true},    {" - first      ", white, false},
                          {"L", red, false},     {" - second", white, false},
                          {"   S", green, true}, {" - third", white, false}};
    // There are six lines and not twelve, so the second FillHelpBar left nothing of the first.
    ASSERT_EQ(bar.GetLineCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const TextLine& line = *bar.GetLine(i);
        EXPECT_EQ(line.GetText(), lines[i].text) << i;
        EXPECT_EQ(line.GetColour(), lines[i].colour) << i;
        if (i > 0) {
            const TextLine& before = *bar.GetLine(i - 1);
            EXPECT_EQ(line.GetY() > before.GetY(), lines[i].newRow) << i;
            if (!lines[i].newRow) {
                // Lines on one row abut with no gap: each starts where the previous one's width
                // ends.
                EXPECT_EQ(line.GetX(), before.GetX() + before.GetWidth()) << i;
            }
        }
    }
    // The bar is centred horizontally on the 1024-wide screen and ends 5 pixels above the bottom
    // of the 768-high one.
    EXPECT_EQ(bar.GetX(), (1024 - bar.GetWidth(true)) / 2);
    EXPECT_EQ(bar.GetY(), 768 - 5 - bar.GetHeight(true));
    EXPECT_FALSE(bar.GetText().IsFramed());
    (void)app;
}

} // namespace
