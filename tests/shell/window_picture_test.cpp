// The overlay windows on a real offscreen window, read back: frames on their far edges, texts
// inside their measured boxes in their colours and fonts, the batch window's arrow, the request
// list's selected line, and the agents window in both forms with its squares, names and child.
#include "overlay/request_list_window.h"
#include "overlay/text_window.h"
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

constexpr Rgb kBackground{40, 40, 90}, kFrame{0, 255, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kOrange{255, 150, 50},
    kMagenta{255, 0, 255};

struct Box {
    int x, y, width, height;
    bool Holds(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class WindowPicture : public AppFixture {
protected:
    TestApp& Open() {
        Start("FPS=1000\nAPPLICATION_TITLE=Windows\n" + WindowKeys(),
              {"-video=opengl", "-mode=480x320"});
        WriteArrow(9, 6, 255, 0, 255);
        TestApp& app = Make();
        CreatePalette([&app](int r, int g, int b) { return app.FindRGB(r, g, b); });
        font_ = app.LoadFont("FONT", kDejaVu);
        big_ = std::make_unique<FontEntry>("BIG", engine::FontServer().LoadFont(kDejaVu, 16));
        return app;
    }
    int Colour(const Rgb& c) const { return g_app->FindRGB(c[0], c[1], c[2]); }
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
    // Every pixel of the rows and columns of a frame: (x, y) to (x + width, y + height).
    void ExpectFrame(int x, int y, int width, int height, const Rgb& colour) const {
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
        return {x + line.GetX(), y + line.GetY(), line.GetWidth(), line.GetHeight()};
    }
    // Inside the frame of a window at (x, y), every pixel is the background or lies in a line's
    // box; each line's box has pixels of its colour.
    void ExpectTextInside(int x, int y, int width, int height, const std::vector<Box>& lines,
                          const std::vector<Rgb>& colours) const {
        int stray = 0;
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
    EXPECT_EQ(CountNear(arrow, kMagenta), 9 * 5);
    EXPECT_EQ(CountNear({arrow.x - 1, arrow.y, 1, 5}, kMagenta), 0);
    EXPECT_EQ(CountNear({arrow.x, arrow.y + 5, 9, 1}, kMagenta), 0);

    const int rw = requests.CurrentWidth(), rh = requests.CurrentHeight();
    ExpectFrame(200, 10, rw, rh, kFrame);
    const Box r0 = LineBox(200, 10, *requests.GetLine(0)),
              r1 = LineBox(200, 10, *requests.GetLine(1));
    ExpectTextInside(200, 10, rw, rh, {r0, r1}, {kWhite, kGreen});
    EXPECT_EQ(CountNear(r1, kWhite), 0);
    EXPECT_EQ(CountNear(r0, kGreen), 0);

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
    new ActionMarker(nullptr, nullptr, &town, town.AddAgent("busy", 1));

    StandInOwner car("car", 2);
    AgentsWindow* expanded =
        car.CreateAgentsWindow(font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    car.AddAgent("idle", 1);
    new ActionMarker(nullptr, nullptr, &car, car.AddAgent("busy", 1));
    HostedAgent* humRed = car.AddAgent("HumRed", 2);
    new ActionMarker(nullptr, nullptr, &car, humRed);
    expanded->SelectAgent(2, true);
    auto* requests =
        new RequestListWindow("", font_, Colour(kWhite), Colour(kBackground), Colour(kFrame));
    requests->AddLine("order 7");
    expanded->SetChild(requests);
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

} // namespace
