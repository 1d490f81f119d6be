// CPU cost of the chart and relation windows with the null video driver, on the generated map:
// one chart refill as a SETCHART makes it (Clear, 8 bars, a row of 32 squares); one frame placing
// and drawing 250, 1,000 and 4,000 such charts with their leader lines, each above an object in
// front of the camera (the cost should grow linearly); and the hit tests at the mouse, at random
// points inside the window: EntryAt on a relation window of 16 columns of 200 lines each, and
// SquareAt on a chart of 20 rows (bars and rows of 32 squares in turn).

#include "bench/overlay_bench_app.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "tests/support/window_owner_stand_in.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Squares named after their place, in ten colours.
std::vector<SetChartItem> Items(int count) {
    std::vector<SetChartItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({"item " + std::to_string(i), GetPaletteColor(PaletteColor::Red) + i % 10});
    return items;
}

// A SETCHART's rows: 8 bars and a row of squares.
void Fill(ChartWindow& chart, const std::vector<SetChartItem>& squares) {
    chart.Clear();
    for (int bar = 0; bar < 8; ++bar)
        chart.AddBar("Goods " + std::to_string(bar), GetPaletteColor(PaletteColor::Green),
                     bar * 32);
    chart.AddSquares("Crew", squares);
}

// Random points inside the window's box.
std::vector<std::pair<int, int>> PointsIn(const OverlayWindow& window) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(window.GetX(), window.GetX() + window.CurrentWidth());
    std::uniform_int_distribution<int> y(window.GetY(), window.GetY() + window.CurrentHeight());
    std::vector<std::pair<int, int>> points(1024);
    for (auto& point : points)
        point = {x(random), y(random)};
    return points;
}

void ChartRefill(benchmark::State& state) {
    OverlayBenchApp setup;
    {
        StandInOwner owner("car", 1);
        ChartWindow* chart = owner.AddChart("Cargo", setup.font, 0, 0, 0);
        const std::vector<SetChartItem> squares = Items(32);
        for (auto _ : state) {
            Fill(*chart, squares);
            benchmark::DoNotOptimize(chart->CurrentWidth());
        }
        if (chart->CurrentHeight() == 0)
            state.SkipWithError("the chart has no rows");
    }
}
BENCHMARK(ChartRefill)->Unit(benchmark::kMicrosecond);

void ChartsFrame(benchmark::State& state) {
    OverlayBenchApp setup;
    {
        const int count = static_cast<int>(state.range(0));
        std::mt19937 random(7);
        const std::vector<SetChartItem> squares = Items(32);
        const int white = setup.app->FindRGB(255, 255, 255);
        const int black = setup.app->FindRGB(0, 0, 0);
        std::vector<std::unique_ptr<StandInOwner>> owners;
        for (int i = 0; i < count; ++i) {
            owners.push_back(std::make_unique<StandInOwner>("car" + std::to_string(i), i));
            StandInOwner& owner = *owners.back();
            owner.position = setup.PointInView(random);
            owner.anchor = owner.position + glm::vec3(0, 3, 0);
            Fill(*owner.AddChart("Cargo", setup.font, white, black, white), squares);
        }
        WindowRefList& charts = setup.app->GetChartWindows();
        for (auto _ : state) {
            for (WindowRef* ref = charts.Head(); ref; ref = WindowRefList::NextOf(ref)) {
                auto* chart = static_cast<ChartWindow*>(ref->GetWindow());
                chart->UpdatePosition();
                chart->DrawLeader();
                chart->Draw();
            }
        }
        state.counters["charts"] = static_cast<double>(charts.Count());
        state.SetItemsProcessed(state.iterations() * count);
    }
}
BENCHMARK(ChartsFrame)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void RelationEntryAt(benchmark::State& state) {
    OverlayBenchApp setup;
    {
        constexpr int kColumns = 16, kLines = 200;
        RelationInfoWindow window("", kColumns, setup.font, 0, 0, 0);
        for (int column = 0; column < kColumns; ++column) {
            window.SetHeader(column, "Group " + std::to_string(column));
            for (int line = 0; line < kLines; ++line)
                window.AddEntry(column, "item", static_cast<std::uint16_t>(line),
                                "item " + std::to_string(line), 0);
        }
        window.SetPosition(10, 10);
        const auto points = PointsIn(window);
        int entries = 0;
        for (const auto& [x, y] : points)
            entries += window.EntryAt(x, y).entry ? 1 : 0;
        if (entries == 0)
            state.SkipWithError("no point lies on an entry");
        std::size_t next = 0;
        for (auto _ : state) {
            const auto [x, y] = points[next++ % points.size()];
            benchmark::DoNotOptimize(window.EntryAt(x, y));
        }
        state.counters["lines"] = kColumns * kLines;
        state.counters["on_entries"] = entries / static_cast<double>(points.size());
    }
}
BENCHMARK(RelationEntryAt);

void ChartSquareAt(benchmark::State& state) {
    OverlayBenchApp setup;
    {
        HorizontalChartWindow chart("Cargo", nullptr, setup.font, 0, 0, 0);
        const std::vector<SetChartItem> squares = Items(32);
        for (int row = 0; row < 20; row += 2) {
            chart.AddBar("Goods", 0, row * 12);
            chart.AddSquares("Crew", squares);
        }
        chart.SetPosition(10, 10);
        const auto points = PointsIn(chart);
        int squaresHit = 0;
        for (const auto& [x, y] : points)
            squaresHit += chart.SquareAt(x, y) ? 1 : 0;
        if (squaresHit == 0)
            state.SkipWithError("no point lies on a square");
        std::size_t next = 0;
        for (auto _ : state) {
            const auto [x, y] = points[next++ % points.size()];
            benchmark::DoNotOptimize(chart.SquareAt(x, y));
        }
        state.counters["rows"] = chart.GetRowCount();
        state.counters["on_squares"] = squaresHit / static_cast<double>(points.size());
    }
}
BENCHMARK(ChartSquareAt);

} // namespace
