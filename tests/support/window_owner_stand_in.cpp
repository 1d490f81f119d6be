#include "tests/support/window_owner_stand_in.h"

#include "base/drawing_services.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/overlay_host.h"
#include "overlay/window_ref.h"
#include "protocol/hosted_agent.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <utility>

namespace {

// Empty when g_drawing reports that it cannot project the point; otherwise the two screen
// coordinates it wrote.
std::optional<glm::vec2> Project(const glm::vec3& point) {
    float screen[2];
    if (!g_drawing->ProjectToScreen(point, screen))
        return std::nullopt;
    return glm::vec2(screen[0], screen[1]);
}

} // namespace

StandInOwner::StandInOwner(std::string_view name, int id, int kind)
    : WindowOwner(name, id), kind_(kind) {
}

StandInOwner::~StandInOwner() {
    Release();
}

void StandInOwner::Release() {
    // The flag turns the destructor's call into a no-op after an explicit Release.
    if (released_)
        return;
    released_ = true;
    if (agentsWindow_)
        agentsWindow_->Close();
    if (batchWindow_)
        batchWindow_->Close();
    // The front is taken afresh on each pass because a Close can take entries out of charts_, as
    // RemoveChart allows for. The loop ends only once the list is empty.
    while (!charts_.empty())
        charts_.front()->Close();
    // The records leave the world's list before agents_ is cleared, so the world is left with none
    // hosted here.
    for (HostedAgent* agent : agents_)
        g_world->GetHostedAgents().Remove(agent);
    agents_.clear();
    g_world->ForgetObject(this);
}

void StandInOwner::Hide() {
    if (hidden_)
        return;
    // Only the agents and batch windows follow the hidden state; charts are left as they are.
    for (OverlayWindow* window :
         {static_cast<OverlayWindow*>(agentsWindow_), static_cast<OverlayWindow*>(batchWindow_)})
        if (window)
            window->Hide();
    hidden_ = true;
}

void StandInOwner::Show() {
    if (!hidden_)
        return;
    for (OverlayWindow* window :
         {static_cast<OverlayWindow*>(agentsWindow_), static_cast<OverlayWindow*>(batchWindow_)})
        if (window)
            window->Show();
    hidden_ = false;
}

std::optional<glm::vec2> StandInOwner::MarkerScreenPoint(const glm::vec3& origin,
                                                         float rise) const {
    // The rise goes on the y axis: origin (1, 2, 3) with rise 0.5 projects the point (1, 2.5, 3).
    return Project(origin + glm::vec3(0.0f, rise, 0.0f));
}

void StandInOwner::CountAgentAction(int row, bool running) {
    if (agentsWindow_)
        agentsWindow_->CountAction(row, running);
}

std::optional<glm::vec2> StandInOwner::WindowAnchorOnScreen() const {
    return Project(anchor);
}

std::optional<glm::vec2> StandInOwner::BatchAnchorOnScreen() const {
    return Project(batchAnchor);
}

void StandInOwner::DrawLeaderLine(int colour) {
    g_drawing->DrawLine3D(anchor, position, colour);
}

WindowRefList* StandInOwner::AgentsList() const {
    // Vehicles and towns each have their own list. Any other kind gets null, so its agents window
    // is referenced in no list.
    if (kind_ == kVehicle)
        return &g_overlay->WindowList(WindowListKind::VehicleAgents);
    if (kind_ == kTown)
        return &g_overlay->WindowList(WindowListKind::TownAgents);
    return nullptr;
}

void StandInOwner::DestroyAgentsWindow() {
    if (!agentsWindow_)
        return;
    // The reference is dropped by identity first. The member is nulled in the same step as the
    // delete, so a second call stops at the null check.
    if (WindowRefList* list = AgentsList())
        list->RemoveRefTo(agentsWindow_);
    if (!agentsWindow_->IsClosed())
        agentsWindow_->Close();
    delete std::exchange(agentsWindow_, nullptr);
}

void StandInOwner::DestroyBatchWindow() {
    if (!batchWindow_)
        return;
    g_overlay->WindowList(WindowListKind::Batches).RemoveRefTo(batchWindow_);
    if (!batchWindow_->IsClosed())
        batchWindow_->Close();
    delete std::exchange(batchWindow_, nullptr);
}

ChartWindow* StandInOwner::AddChart(std::string_view name, const FontEntry* font, int textColour,
                                    int backgroundColour, int frameColour) {
    return AdoptChart(std::make_unique<HorizontalChartWindow>(name, this, font, textColour,
                                                              backgroundColour, frameColour));
}

ChartWindow* StandInOwner::AdoptChart(std::unique_ptr<ChartWindow> chart) {
    // Removing the old chart before the push means FindChart never meets two charts of one name.
    RemoveChart(chart->GetName());
    charts_.push_back(std::move(chart));
    g_overlay->WindowList(WindowListKind::Charts).AddWindow(charts_.back().get());
    return charts_.back().get();
}

ChartWindow* StandInOwner::FindChart(std::string_view name) const {
    const auto found = std::find_if(charts_.begin(), charts_.end(),
                                    [&](const auto& chart) { return chart->GetName() == name; });
    return found == charts_.end() ? nullptr : found->get();
}

void StandInOwner::RemoveChart(std::string name) {
    ChartWindow* chart = FindChart(name);
    if (!chart)
        return;
    g_overlay->WindowList(WindowListKind::Charts).RemoveRefTo(chart);
    if (!chart->IsClosed())
        chart->Close();
    // A Close that came back here has deleted the chart already; the name is this call's own.
    const auto found = std::find_if(charts_.begin(), charts_.end(),
                                    [&](const auto& c) { return c->GetName() == name; });
    // Erasing the owning pointer deletes the chart.
    if (found != charts_.end())
        charts_.erase(found);
}

AgentsWindow* StandInOwner::CreateAgentsWindow(const FontEntry* font, int textColour,
                                               int backgroundColour, int frameColour) {
    // Any previous agents window is unlisted and deleted before the new pointer replaces it.
    DestroyAgentsWindow();
    agentsWindow_ =
        new AgentsWindow(GetName(), this, font, textColour, backgroundColour, frameColour);
    if (WindowRefList* list = AgentsList())
        list->AddWindow(agentsWindow_);
    // The rows follow agents_ in order, so row i is the agent that Renumber gave index i.
    for (HostedAgent* agent : agents_)
        agentsWindow_->AddAgent(agent->GetName(), agent->GetType());
    return agentsWindow_;
}

BatchInfoWindow* StandInOwner::CreateBatchWindow(const FontEntry* font, int textColour,
                                                 int backgroundColour, int frameColour) {
    DestroyBatchWindow();
    batchWindow_ =
        new BatchInfoWindow(GetName(), this, font, textColour, backgroundColour, frameColour);
    g_overlay->WindowList(WindowListKind::Batches).AddWindow(batchWindow_);
    return batchWindow_;
}

HostedAgent* StandInOwner::AddAgent(std::string_view name, int type) {
    // A name is hosted once. With agents [a, b], adding a leaves [b, a], with b at index 0 and a
    // at index 1.
    RemoveAgent(name);
    auto* agent = new HostedAgent(name, type, this);
    agents_.push_back(agent);
    g_world->AddHostedAgent(agent);
    // The renumbering runs after the push so that the new record gets the last index.
    Renumber();
    if (agentsWindow_)
        agentsWindow_->AddAgent(name, type);
    return agent;
}

void StandInOwner::RemoveAgent(std::string_view name) {
    const auto found = std::find_if(agents_.begin(), agents_.end(),
                                    [&](HostedAgent* a) { return a->GetName() == name; });
    if (found == agents_.end())
        return;
    HostedAgent* agent = *found;
    agents_.erase(found);
    g_world->GetHostedAgents().Remove(agent);
    Renumber();
    if (!agentsWindow_)
        return;
    // The selection is kept by name because ClearAgents deselects. After the rebuild, the rows
    // below the removed agent have moved up by one.
    const std::optional<std::string> selected = agentsWindow_->FirstSelectedAgent();
    agentsWindow_->ClearAgents();
    for (HostedAgent* a : agents_)
        agentsWindow_->AddAgent(a->GetName(), a->GetType());
    if (selected)
        agentsWindow_->SelectAgentByName(*selected, true);
}

void StandInOwner::Renumber() {
    // Each index equals the agent's position in agents_.
    for (std::size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->SetIndex(static_cast<int>(i));
}
