#include "overlay/windowed_object.h"

#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/overlay_host.h"
#include "overlay/window_ref.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Agents of this type show no dot.
constexpr int kPlainAgentType = 2;

// A record of the name other than the new one, or null.
HostedAgent* OlderRecord(const HostedAgentList& records, const HostedAgent* agent) {
    HostedAgent* record = records.Find(agent->GetName());
    return record != agent ? record : nullptr;
}

} // namespace

WindowedObject::WindowedObject(std::string_view name, int id) : WindowOwner(name, id) {
}

WindowedObject::~WindowedObject() {
    CloseWindows();
}

WindowRefList* WindowedObject::AgentsList(int kind) {
    switch (kind) {
    case kVehicle:
        return &g_overlay->WindowList(WindowListKind::VehicleAgents);
    case kTown:
        return &g_overlay->WindowList(WindowListKind::TownAgents);
    default:
        return nullptr;
    }
}

AgentsWindow* WindowedObject::CreateAgentsWindow(const FontEntry* font, int textColour,
                                                 int backgroundColour, int frameColour) {
    // The old window shows the rows as they are before it goes, and the new one lists them.
    SettleRows();
    DestroyAgentsWindow();
    agentsWindow_ =
        new AgentsWindow(GetName(), this, font, textColour, backgroundColour, frameColour);
    if (WindowRefList* list = AgentsList(GetKind()))
        list->AddWindow(agentsWindow_);
    agentsWindow_->AddAgents(agents_.Rows());
    return agentsWindow_;
}

void WindowedObject::DestroyAgentsWindow() {
    if (agentsWindow_ == nullptr)
        return;
    // The kind the window was attached with: also safe while this object is destroyed.
    if (WindowRefList* list = AgentsList(agentsWindow_->GetOwnerKind()))
        list->RemoveRefTo(agentsWindow_);
    // Started by the owner, the window's Close calls back in and deletes it there.
    if (!agentsWindow_->IsClosed())
        agentsWindow_->Close();
    delete std::exchange(agentsWindow_, nullptr);
}

BatchInfoWindow* WindowedObject::CreateBatchWindow(const FontEntry* font, int textColour,
                                                   int backgroundColour, int frameColour) {
    DestroyBatchWindow();
    batchWindow_ =
        new BatchInfoWindow(GetName(), this, font, textColour, backgroundColour, frameColour);
    g_overlay->WindowList(WindowListKind::Batches).AddWindow(batchWindow_);
    return batchWindow_;
}

void WindowedObject::DestroyBatchWindow() {
    if (batchWindow_ == nullptr)
        return;
    g_overlay->WindowList(WindowListKind::Batches).RemoveRefTo(batchWindow_);
    if (!batchWindow_->IsClosed())
        batchWindow_->Close();
    delete std::exchange(batchWindow_, nullptr);
}

HorizontalChartWindow* WindowedObject::AddChart(std::string_view name, const FontEntry* font,
                                                int textColour, int backgroundColour,
                                                int frameColour) {
    RemoveChart(std::string(name));
    auto* chart =
        new HorizontalChartWindow(name, this, font, textColour, backgroundColour, frameColour);
    charts_.Add(chart);
    g_overlay->WindowList(WindowListKind::Charts).AddWindow(chart);
    return chart;
}

void WindowedObject::RemoveChart(std::string name) {
    ChartWindow* chart = charts_.Find(name);
    if (chart == nullptr)
        return;
    // By identity: another object's chart of the same name keeps its reference.
    g_overlay->WindowList(WindowListKind::Charts).RemoveRefTo(chart);
    // Started by the owner, the chart's Close calls back in and deletes it there; the name is
    // this call's own copy, and the charts' names are distinct.
    if (!chart->IsClosed())
        chart->Close();
    charts_.RemoveByName(name);
}

void WindowedObject::ShowWindows(bool shown) {
    for (OverlayWindow* window :
         {static_cast<OverlayWindow*>(agentsWindow_), static_cast<OverlayWindow*>(batchWindow_)}) {
        if (window == nullptr)
            continue;
        if (shown)
            window->Show();
        else
            window->Hide();
    }
}

void WindowedObject::CloseWindows() {
    // Each Close ends with its window deleted through the destroy operation.
    if (agentsWindow_ != nullptr)
        agentsWindow_->Close();
    if (batchWindow_ != nullptr)
        batchWindow_->Close();
    while (ChartWindow* chart = charts_.Head())
        chart->Close();
}

void WindowedObject::CountAgentAction(int row, bool running) {
    if (agentsWindow_ != nullptr)
        agentsWindow_->CountAction(row, running);
}

void WindowedObject::AddAgent(HostedAgent* agent) {
    // The agent list keeps one record per name. The older record may sit in another object's
    // rows (the agent moved) or in none (the table made it as the announcement arrived); either
    // way no row may keep it once it is deleted.
    HostedAgentList& records = g_world->GetHostedAgents();
    while (HostedAgent* old = OlderRecord(records, agent)) {
        if (auto* host = dynamic_cast<WindowedObject*>(old->GetHost()))
            host->DropRecord(old);
        else
            records.Remove(old);
    }
    agent->SetHost(this);
    agents_.Add(agent);
    g_world->AddHostedAgent(agent);
    if (agent->GetType() != kPlainAgentType)
        dot_ = true;
    if (agentsWindow_ != nullptr)
        agentsWindow_->AddAgent(agent->GetName(), agent->GetType());
}

void WindowedObject::RemoveAgent(std::string_view name) {
    // Only this object's own record: the agent list's first record of the name may be another
    // object's.
    if (HostedAgent* agent = FindAgent(name))
        DropRecord(agent);
}

HostedAgent* WindowedObject::FindAgent(std::string_view name) const {
    // The rows' records stand in the agent list in row order, among the other records of their
    // name.
    for (HostedAgent* agent = g_world->GetHostedAgents().Find(name); agent;
         agent = HostedAgentList::NextOfName(*agent))
        if (agents_.Holds(agent))
            return agent;
    return nullptr;
}

void WindowedObject::DropRecord(HostedAgent* agent) {
    const bool listed = agents_.Remove(agent);
    if (listed)
        lastGone_ = agent->GetIndex();
    // Its action icons go with it, counted off its row while the window still shows it.
    g_world->GetHostedAgents().Remove(agent);
    if (listed && !rowsDue_) {
        rowsDue_ = true;
        if (!g_world->GetHostedAgents().DeferRowChange(*this))
            SettleRows();
    }
}

void WindowedObject::SettleRows() {
    if (!rowsDue_)
        return;
    rowsDue_ = false;
    std::optional<std::string> selected;
    if (agentsWindow_ != nullptr) {
        selected = agentsWindow_->FirstSelectedAgent();
        agentsWindow_->KeepAgents(agents_.Rows(), lastGone_);
    }
    agents_.Compact();
    dot_ = std::any_of(agents_.Rows().begin(), agents_.Rows().end(), [](const HostedAgent* agent) {
        return agent->GetType() != kPlainAgentType;
    });
    if (selected)
        agentsWindow_->SelectAgentByName(*selected, true);
}

void WindowedObject::ReleaseAgents() {
    HostedAgentList& records = g_world->GetHostedAgents();
    for (HostedAgent* agent : agents_.Rows())
        if (agent)
            records.Remove(agent);
    agents_.Clear();
    rowsDue_ = false;
}
