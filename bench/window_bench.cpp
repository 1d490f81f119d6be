// CPU cost of the overlay windows with the null video driver, on the generated map: one frame
// of placing and drawing agents windows (5 agents, 3 info lines, every second one expanded) and
// as many batch windows, all in front of the camera, for 250, 1,000 and 4,000 of each (the cost
// should grow linearly); and the rebuild of a 20-row agents window among 1,000 live action
// markers (each row counts its agent's markers).

#include "bench/overlay_bench_app.h"
#include "protocol/action_marker.h"
#include "tests/support/window_owner_stand_in.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The application with objects that own an agents window and a batch window each, anchored at
// random points in front of the camera.
class Overlay {
public:
    Overlay(int objects, int agentsPerObject) {
        std::mt19937 random(7);
        const int white = app->FindRGB(255, 255, 255), grey = app->FindRGB(80, 80, 80);
        for (int i = 0; i < objects; ++i) {
            auto owner = std::make_unique<StandInOwner>("car" + std::to_string(i), i);
            owner->position = setup.PointInView(random);
            owner->anchor = owner->position + glm::vec3(0, 3, 0);
            owner->batchAnchor = setup.PointInView(random);
            AgentsWindow* agents = owner->CreateAgentsWindow(font, white, grey, white);
            for (int a = 0; a < agentsPerObject; ++a)
                owner->AddAgent(AgentName(i, a), a % 10);
            for (const char* line : {"Depot of the north", "Goods: 12 t", "Trucks: 3"})
                agents->AddInfoText(line, true);
            BatchInfoWindow* batch = owner->CreateBatchWindow(font, white, grey, white);
            batch->AddText("Batch " + std::to_string(i), true);
            batch->AddText("for the south", true);
            owners.push_back(std::move(owner));
        }
    }
    // One overlay frame of the windows, as the 3D overlay runs it for vehicles and batches.
    void Frame() {
        int i = 0;
        for (WindowRef* ref = app->GetVehicleAgentsWindows().Head(); ref;
             ref = WindowRefList::NextOf(ref), ++i) {
            auto* window = static_cast<AgentsWindow*>(ref->GetWindow());
            const bool expanded = i % 2 == 0;
            window->UpdatePosition(expanded);
            window->DrawAs(expanded);
        }
        for (WindowRef* ref = app->GetBatchWindows().Head(); ref;
             ref = WindowRefList::NextOf(ref)) {
            auto* window = static_cast<BatchInfoWindow*>(ref->GetWindow());
            window->UpdatePosition();
            window->Draw();
        }
    }

    static std::string AgentName(int object, int row) {
        return "agent " + std::to_string(object) + "." + std::to_string(row);
    }

    OverlayBenchApp setup;
    BenchApp* app = setup.app;
    FontEntry* font = setup.font;
    // Released before the application.
    std::vector<std::unique_ptr<StandInOwner>> owners;
};

void WindowsFrame(benchmark::State& state) {
    Overlay overlay(static_cast<int>(state.range(0)), 5);
    for (auto _ : state)
        overlay.Frame();
    state.counters["windows"] = static_cast<double>(2 * state.range(0));
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(WindowsFrame)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The rows of one object's 20-row window made anew (as a removed agent makes them) while action
// markers run on 50 objects: none, or 1,000 (one on each of their agents).
void AgentRowsRebuild(benchmark::State& state) {
    constexpr int kObjects = 50, kRows = 20;
    Overlay overlay(kObjects, kRows);
    const int markers = static_cast<int>(state.range(0));
    for (int m = 0; m < markers; ++m) {
        const int object = m % kObjects;
        new ActionMarker(
            nullptr, nullptr, overlay.owners[object].get(),
            overlay.app->GetHostedAgents().Find(Overlay::AgentName(object, m / kObjects % kRows)));
    }
    AgentsWindow* window = overlay.owners[0]->GetAgentsWindow();
    for (auto _ : state) {
        window->ClearAgents();
        for (int row = 0; row < kRows; ++row)
            window->AddAgent(Overlay::AgentName(0, row), row % 10);
    }
    if (window->GetActionCount(kRows - 1) != markers / (kObjects * kRows))
        state.SkipWithError("the rows do not count their markers");
    state.counters["markers"] = static_cast<double>(overlay.app->GetActionMarkers().Count());
}
BENCHMARK(AgentRowsRebuild)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
