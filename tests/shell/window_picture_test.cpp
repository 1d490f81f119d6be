// The overlay windows on a real offscreen window, read back: frames on their far edges, texts
// inside their measured boxes in their colours and fonts, the batch window's arrow, the request
// list's selected line, the agents window in both forms with its squares, names and child, both
// kinds of chart, and a relation window beside its agents window.
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_window.h"
#include "overlay/vertical_chart_window.h"
#include "protocol/action_marker.h"
#include "protocol/palette.h"
#include "tests/shell/app_fixture.h"
#include "tests/shell/windowed_objects.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// The same colours serve twice: they are turned into palette colours for the windows, and they are
// compared with the pixels read back.
constexpr Rgb kBackground{40, 40, 90}, kFrame{0, 255, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kOrange{255, 150, 50},
    kMagenta{255, 0, 255}, kDarkGrey{55, 55, 55}, kBlue{0, 0, 255};

// A half-open rectangle: it holds x up to x + width − 1 and y up to y + height − 1.
struct Box {
    int x, y, width, height;
    bool Holds(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class WindowPicture : public AppFixture {
protected:
    TestApp& Open() {
        // A real OpenGL window at 480 × 320, so the drawn pixels can be read back.
        Start("FPS=1000\nAPPLICATION_TITLE=Windows\n" + WindowKeys(),
              {"-video=opengl", "-mode=480x320"});
        WriteArrow(9, 6, 255, 0, 255);
        TestApp& app = Make();
        CreatePalette([&app](int r, int g, int b) { return app.FindRGB(r, g, b); });
        font_ = app.LoadFont("FONT", kDejaVu);
        // A second, 16-point entry of the same face, which makes a line visibly taller than one in
        // the regular font.
        big_ = std::make_unique<FontEntry>("BIG", engine::FontServer().LoadFont(kDejaVu, 16));
        return app;
    }
    int Colour(const Rgb& c) const { return g_app->FindRGB(c[0], c[1], c[2]); }
    // Draws one whole frame through the application, with the overlay callback included, and keeps
    // its pixels for At.
    void DrawAndRead(TestApp& app) {
        app.Draw();
        auto image = app.GetRegistry()->Query<engine::Renderer>()->ReadPixels();
        ASSERT_TRUE(image);
        frame_ = std::move(*image);
    }
    Rgb At(int x, int y) const {
        const auto* p = frame_.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // Each channel may differ by up to 30, which allows for text edges. Frames and filled areas
    // use the exact comparisons instead.
    static bool Near(const Rgb& a, const Rgb& b, int tolerance = 30) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
    int Count(const Box& box, const std::function<bool(const Rgb&)>& match) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                n += match(At(x, y)) ? 1 : 0;
        return n;
    }
    int CountNear(const Box& box, const Rgb& colour) const {
        return Count(box, [&](const Rgb& p) { return Near(p, colour); });
    }
    int CountExact(const Box& box, const Rgb& colour) const {
        return Count(box, [&](const Rgb& p) { return p == colour; });
    }
    // Every pixel of the rows and columns of a frame: (x, y) to (x + width, y + height).
    void ExpectFrame(int x, int y, int width, int height, const Rgb& colour) const {
        // Both ends are included, so each edge spans width + 1 or height + 1 pixels.
        for (int i = 0; i <= width; ++i) {
            EXPECT_EQ(At(x + i, y), colour) << x + i << ", " << y;
            EXPECT_EQ(At(x + i, y + height), colour) << x + i << ", " << y + height;
        }
        for (int j = 0; j <= height; ++j) {
            EXPECT_EQ(At(x, y + j), colour) << x << ", " << y + j;
            EXPECT_EQ(At(x + width, y + j), colour) << x + width << ", " << y + j;
        }
    }
    // The measured box of a line of a window at (x, y).
    static Box LineBox(int x, int y, const TextLine& line) {
        // A line's position is relative to its window, so the window's origin is added.
        return {x + line.GetX(), y + line.GetY(), line.GetWidth(), line.GetHeight()};
    }
    // Inside the frame of a window at (x, y), every pixel is the background or lies in a line's
    // box; each line's box has pixels of its colour.
    void ExpectTextInside(int x, int y, int width, int height, const std::vector<Box>& lines,
                          const std::vector<Rgb>& colours) const {
        int stray = 0;
        // Only the interior inside the frame rows and columns is scanned. A pixel that is neither
        // background nor inside some line's box counts as stray.
        for (int py = y + 1; py < y + height; ++py)
            for (int px = x + 1; px < x + width; ++px) {
                bool inLine = false;
                for (const Box& b : lines)
                    inLine = inLine || b.Holds(px, py);
                stray += !inLine && At(px, py) != kBackground ? 1 : 0;
            }
        EXPECT_EQ(stray, 0);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_GT(CountNear(lines[i], colours[i]), 2) << "line " << i;
    }

    FontEntry* font_ = nullptr;
    std::unique_ptr<FontEntry> big_;

private:
    engine::Image frame_;
};

TEST_F(WindowPicture, TextBatchAndRequestListWindows) {
    TestApp& app = Open();
    TextWindow text("", font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    text.AddText("Alpha", false);
    text.AddText("Beta", true, Colour(kYellow), big_.get());
    text.SetPosition(10, 10);

    auto* batch = new BatchInfoWindow("", nullptr, font_, Colour(kWhite), Colour(kBackground),
                                      Colour(kFrame));
    batch->AddText("Batch 12", true);
    batch->SetPosition(10, 80);
    app.GetBatchWindows().AddWindow(batch);

    RequestListWindow requests("", font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    requests.AddLine("r0");
    requests.AddLine("r1");
    requests.Select(1, true); // clears the batch windows before the selection
    // A fresh batch window replaces the one that the selection cleared from the list, so that one
    // is present when the frame is drawn.
    batch = new BatchInfoWindow("", nullptr, font_, Colour(kWhite), Colour(kBackground),
                                Colour(kFrame));
    batch->AddText("Batch 12", true);
    batch->SetPosition(10, 80);
    app.GetBatchWindows().AddWindow(batch);
    requests.SetPosition(200, 10);
    app.overlay = [&](TestApp&) {
        text.Draw();
        batch->Draw();
        requests.Draw();
    };
    DrawAndRead(app);

    const int tw = text.CurrentWidth(), th = text.CurrentHeight();
    ExpectFrame(10, 10, tw, th, kFrame);
    ExpectTextInside(10, 10, tw, th,
                     {LineBox(10, 10, *text.GetLine(0)), LineBox(10, 10, *text.GetLine(1))},
                     {kWhite, kYellow});
    EXPECT_GT(text.GetLine(1)->GetHeight(), text.GetLine(0)->GetHeight());

    const int bw = batch->CurrentWidth(), bh = batch->CurrentHeight();
    ExpectFrame(10, 80, bw, bh, kFrame);
    ExpectTextInside(10, 80, bw, bh, {LineBox(10, 80, *batch->GetLine(0))}, {kWhite});
    // The arrow hangs centred under the window, its top row under the bottom frame.
    const Box arrow{10 + bw / 2 - 4, 80 + bh + 1, 9, 5};
    // All 9 × 5 pixels of the arrow are magenta. The checks that follow show no magenta in the
    // column to its left or in the row beneath it.
    EXPECT_EQ(CountNear(arrow, kMagenta), 9 * 5);
    EXPECT_EQ(CountNear({arrow.x - 1, arrow.y, 1, 5}, kMagenta), 0);
    EXPECT_EQ(CountNear({arrow.x, arrow.y + 5, 9, 1}, kMagenta), 0);

    const int rw = requests.CurrentWidth(), rh = requests.CurrentHeight();
    ExpectFrame(200, 10, rw, rh, kFrame);
    const Box r0 = LineBox(200, 10, *requests.GetLine(0)),
              r1 = LineBox(200, 10, *requests.GetLine(1));
    // The selected line r1 is drawn green and r0 white. The next two checks show that neither line
    // carries the other's colour.
    ExpectTextInside(200, 10, rw, rh, {r0, r1}, {kWhite, kGreen});
    EXPECT_EQ(CountNear(r1, kWhite), 0);
    EXPECT_EQ(CountNear(r0, kGreen), 0);

    // The overlay is dropped and the list emptied before the batch window is deleted, so nothing
    // still refers to it.
    app.overlay = nullptr;
    app.GetBatchWindows().Clear();
    delete batch;
}

TEST_F(WindowPicture, AgentsWindowsCollapsedAndExpandedWithTheRequestListBeside) {
    TestApp& app = Open();
    StandInOwner town("town", 1, DisplayedObject::kTown);
    AgentsWindow* collapsed =
        town.CreateAgentsWindow(font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    collapsed->AddInfoText("Depot", true);
    town.AddAgent("red", 1);
    town.AddAgent("plain", 99);
    // The last agent gets an action marker. The expected squares for the three agents, in order,
    // are red, green and orange.
    new ActionMarker(nullptr, nullptr, &town, town.AddAgent("busy", 1));

    StandInOwner car("car", 2);
    AgentsWindow* expanded =
        car.CreateAgentsWindow(font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    car.AddAgent("idle", 1);
    new ActionMarker(nullptr, nullptr, &car, car.AddAgent("busy", 1));
    HostedAgent* humRed = car.AddAgent("HumRed", 2);
    new ActionMarker(nullptr, nullptr, &car, humRed);
    // In the expanded window, the third agent is selected, and the second and third carry markers.
    // Their names are expected in white, orange and red.
    expanded->SelectAgent(2, true);
    auto* requests =
        new RequestListWindow("", font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    requests->AddLine("order 7");
    expanded->SetChild(requests);
    // The only line of the child request list is selected, so it is expected in green.
    requests->Select(0, true);

    app.overlay = [&](TestApp&) {
        collapsed->SetPosition(20, 150);
        collapsed->DrawAs(false);
        expanded->SetPosition(150, 150);
        expanded->DrawAs(true);
    };
    // The child is placed with the width drawn in the frame before: right only from the second.
    DrawAndRead(app);
    DrawAndRead(app);

    const int cw = collapsed->CurrentWidth(), ch = collapsed->CurrentHeight();
    // The frame is drawn one pixel outside the window's box, from (19, 149) to (20 + cw, 150 +
    // ch).
    ExpectFrame(19, 149, cw + 1, ch + 1, kFrame);
    for (int x = 19; x <= 20 + cw; ++x)
        EXPECT_EQ(At(x, 150 + 12), kFrame) << "separator at " << x;
    const std::array<Rgb, 3> squares = {kRed, kGreen, kOrange};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(CountNear({20 + 2 + k * 10, 152, 8, 8}, squares[k]), 64) << "square " << k;
    const Box depot = {
        20 + collapsed->GetInfoLine(0)->GetX(), 150 + 13 + collapsed->GetInfoLine(0)->GetY(),
        collapsed->GetInfoLine(0)->GetWidth(), collapsed->GetInfoLine(0)->GetHeight()};
    EXPECT_GT(CountNear(depot, kWhite), 2);
    // Collapsed, no names under the info.
    EXPECT_EQ(At(20 + 3, 150 + ch + 3), (Rgb{0, 0, 0}));

    const int ew = expanded->CurrentWidth(), eh = expanded->CurrentHeight();
    // Agent names start 2 pixels below the info block, under a second separator at namesTop − 1.
    const int namesTop = 150 + 12 + expanded->GetInfoHeight() + 2;
    ExpectFrame(149, 149, ew + 1, eh + 1, kFrame);
    EXPECT_EQ(At(160, namesTop - 1), kFrame) << "second separator";
    const std::array<Rgb, 3> names = {kWhite, kOrange, kRed};
    for (int k = 0; k < 3; ++k) {
        const TextLine& line = *expanded->GetAgentLine(k);
        const Box box{150 + line.GetX(), namesTop + line.GetY(), line.GetWidth(), line.GetHeight()};
        EXPECT_GT(CountNear(box, names[k]), 2) << "name " << k;
        for (int other = 0; other < 3; ++other) {
            if (other != k) {
                // Each name's box holds none of the other two names' colours, so every colour
                // belongs to its own row.
                EXPECT_EQ(CountNear(box, names[other]), 0) << "name " << k;
            }
        }
    }
    // The request list stands 3 pixels right of the window and one pixel higher.
    EXPECT_EQ(std::pair(requests->GetX(), requests->GetY()), std::pair(150 + ew + 3, 149));
    ExpectFrame(requests->GetX(), 149, requests->CurrentWidth(), requests->CurrentHeight(), kFrame);
    EXPECT_GT(CountNear(LineBox(requests->GetX(), 149, *requests->GetLine(0)), kGreen), 2);

    app.overlay = nullptr;
}

TEST_F(WindowPicture, ChartsWithBarsOverDarkGreyAndSquares) {
    TestApp& app = Open();
    HorizontalChartWindow chart("Cargo", nullptr, font_, Colour(kWhite), Colour(kBackground),
                                Colour(kFrame));
    // The test expects this value to fill 50 of the bar's 100 pixels.
    chart.AddBar("Load", Colour(kGreen), 128);
    const std::vector<SetChartItem> items = {{"a", Colour(kRed)}, {"b", Colour(kBlue)}};
    chart.AddSquares("Crew", items);
    chart.SetPosition(20, 20);
    VerticalChartWindow upright("Fuel", nullptr, font_, Colour(kWhite), Colour(kBackground),
                                Colour(kFrame));
    upright.AddBar("Tank", Colour(kYellow), 128);
    upright.AddSquares("Crew", items);
    upright.SetPosition(240, 20);
    app.overlay = [&](TestApp&) {
        chart.Draw();
        upright.Draw();
    };
    DrawAndRead(app);

    const int w = chart.CurrentWidth(), h = chart.CurrentHeight();
    const int th = chart.GetTitle().GetHeight();
    ExpectFrame(20, 20, w, h, kFrame);
    for (int x = 20; x <= 20 + w; ++x)
        EXPECT_EQ(At(x, 20 + 2 * 2 + 1 + th), kFrame) << "title separator at " << x;
    EXPECT_GT(CountNear({23, 23, chart.GetTitle().GetWidth(), th}, kWhite), 2);
    const int barX = 20 + chart.GetBarAreaX();
    const ChartBar& bar = *chart.GetRow(0);
    const int barY = 20 + bar.GetPosition();
    // The ASSERT stops the test if the length differs, because the pixel counts below depend on
    // these 50 pixels.
    ASSERT_EQ(bar.GetLength(), 50);
    // The bar's coloured part, then dark grey up to the full length, then the background.
    EXPECT_EQ(CountExact({barX, barY, 50, 8}, kGreen), 50 * 8);
    EXPECT_EQ(CountExact({barX + 50, barY, 50, 8}, kDarkGrey), 50 * 8);
    EXPECT_EQ(At(barX + 100, barY + 3), kBackground);
    EXPECT_EQ(At(barX - 1, barY + 3), kBackground);
    const TextLine& label = bar.GetLabel();
    EXPECT_GT(
        CountNear({23, 20 + bar.GetLabelPosition(), label.GetWidth(), label.GetHeight()}, kWhite),
        2);
    const int squaresY = 20 + chart.GetRow(1)->GetPosition();
    // Squares in a row are 8 × 8 with a 2-pixel gap, so the next one starts 10 pixels on.
    EXPECT_EQ(CountExact({barX, squaresY, 8, 8}, kRed), 64);
    EXPECT_EQ(CountExact({barX + 8, squaresY, 2, 8}, kBackground), 16);
    EXPECT_EQ(CountExact({barX + 10, squaresY, 8, 8}, kBlue), 64);

    const int uw = upright.CurrentWidth(), uh = upright.CurrentHeight();
    ExpectFrame(240, 20, uw, uh, kFrame);
    const int baseline = 20 + upright.GetBaseline();
    const int column = 240 + upright.GetColumn(0)->GetPosition();
    // The yellow half rises from the baseline, dark grey above it to the full height.
    EXPECT_EQ(CountExact({column, baseline - 20, 6, 20}, kYellow), 6 * 20);
    EXPECT_EQ(CountExact({column, baseline - 40, 6, 20}, kDarkGrey), 6 * 20);
    EXPECT_EQ(At(column + 2, baseline - 41), kBackground);
    EXPECT_EQ(At(column + 2, baseline), kBackground);
    const int stack = 240 + upright.GetColumn(1)->GetPosition();
    // Squares in a column are 6 × 6 and stack upward from the baseline with a 2-pixel gap: red at
    // 6 to 1 above it, blue at 14 to 9.
    EXPECT_EQ(CountExact({stack, baseline - 6, 6, 6}, kRed), 36);
    EXPECT_EQ(CountExact({stack, baseline - 8, 6, 2}, kBackground), 12);
    EXPECT_EQ(CountExact({stack, baseline - 14, 6, 6}, kBlue), 36);
    const TextLine& tank = upright.GetColumn(0)->GetLabel();
    // Column labels start 2 pixels below the baseline.
    EXPECT_GT(CountNear({240 + upright.GetColumn(0)->GetLabelPosition(), baseline + 2,
                         tank.GetWidth(), tank.GetHeight()},
                        kWhite),
              2);

    app.overlay = nullptr;
}

TEST_F(WindowPicture, ARelationWindowBesideItsAgentsWindow) {
    TestApp& app = Open();
    StandInOwner car("car", 2);
    AgentsWindow* agents =
        car.CreateAgentsWindow(font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    car.AddAgent("driver", 1);
    // The agent is selected before the relation window is attached as the child.
    agents->SelectAgent(0, true);
    auto* relations =
        new RelationInfoWindow("", 2, font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    relations->SetHeader(0, "Towns");
    relations->SetHeader(1, "Cars");
    relations->AddEntry(0, "Ord", 3, "Ord", Colour(kRed));
    relations->AddEntry(0, "Bel", 4, "Bel", Colour(kYellow));
    relations->AddEntry(1, "car 7", 7, "car 7", Colour(kGreen));
    agents->SetChild(relations);
    app.overlay = [&](TestApp&) {
        agents->SetPosition(30, 120);
        agents->DrawAs(true);
    };
    // The child is placed with the width drawn in the frame before: right only from the second.
    DrawAndRead(app);
    DrawAndRead(app);

    // The child stands 3 pixels right of the agents window's drawn width and one pixel above its
    // top.
    const int x = 30 + agents->CurrentWidth() + 3, y = 119;
    ASSERT_EQ(std::pair(relations->GetX(), relations->GetY()), std::pair(x, y));
    const int w = relations->CurrentWidth(), h = relations->CurrentHeight();
    const int band = relations->GetHeaderHeight();
    // The first column's width sets where the column separator runs down the full height.
    const int separator = x + relations->GetColumnWidth(0);
    ExpectFrame(x, y, w, h, kFrame);
    for (int px = x; px <= x + w; ++px)
        EXPECT_EQ(At(px, y + band), kFrame) << "band line at " << px;
    for (int py = y; py <= y + h; ++py)
        EXPECT_EQ(At(separator, py), kFrame) << "column separator at " << py;

    const auto box = [&](int column, const TextLine& line) {
        const int left = column == 0 ? x : separator;
        // Entry lines are placed relative to their column's left edge and the bottom of the header
        // band.
        return Box{left + line.GetX(), y + band + line.GetY(), line.GetWidth(), line.GetHeight()};
    };
    const std::array<std::pair<Box, Rgb>, 3> lines = {
        std::pair(box(0, *relations->GetLines(0)->Get(0)), kRed),
        std::pair(box(0, *relations->GetLines(0)->Get(1)), kYellow),
        std::pair(box(1, *relations->GetLines(1)->Get(0)), kGreen),
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GT(CountNear(lines[i].first, lines[i].second), 2) << "line " << i;
        for (std::size_t other = 0; other < lines.size(); ++other) {
            // Each entry's box holds no other entry's colour, so every entry is drawn in its own
            // colour.
            if (lines[other].second != lines[i].second) {
                EXPECT_EQ(CountNear(lines[i].first, lines[other].second), 0) << "line " << i;
            }
        }
    }
    for (int column = 0; column < 2; ++column) {
        // Headers are placed from the window's top, not below the band, and are drawn white.
        const TextLine& header = *relations->GetHeader(column);
        const int left = column == 0 ? x : separator;
        EXPECT_GT(CountNear({left + header.GetX(), y + header.GetY(), header.GetWidth(),
                             header.GetHeight()},
                            kWhite),
                  2)
            << "header " << column;
    }

    // The overlay callback refers to windows of this test, so it is dropped before they go.
    app.overlay = nullptr;
}

} // namespace
