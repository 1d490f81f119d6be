/*
 * Applies one protocol message at a time to a displayed object's windows: the agents window's info
 * text and frame, its agents, its charts, the batch window, and the relation window or request
 * list shown as the agents window's child. The window steps fetch their fonts and palette colours,
 * find or make the window, empty it, then fill it from the message, some rewriting the message's
 * colour codes or levels on the way. The child steps settle the object's rows before reading the
 * selection, and delete the old child before attaching the new one.
 */
#include "overlay/window_messages.h"

#include "base/drawing_services.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/window_fonts.h"
#include "overlay/windowed_object.h"
#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/hosted_agent.h"
#include "protocol/list_messages.h"
#include "protocol/object_messages.h"
#include "protocol/palette.h"
#include "protocol/text_messages.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Kinds of a chart message's rows; rows of any other kind are skipped.
constexpr int kBarKind = 1;
constexpr int kSquaresKind = 2;
// Levels are clamped to this before colouring so that the red channel in RelationColour stays at
// or above zero: at 127 it is (2 - 2) * 255 = 0.
constexpr int kHighestLevel = 127;
// The agent whose selection shows the request list.
constexpr const char* kRequestAgent = "HumRed";

int White() {
    return GetPaletteColor(PaletteColor::White);
}

int Black() {
    return GetPaletteColor(PaletteColor::Black);
}

int Green() {
    return GetPaletteColor(PaletteColor::Green);
}

// The background of batch windows and request lists.
int Purple() {
    return g_drawing->FindRGB(112, 36, 96);
}

// From red at level 0 through yellow between 63 and 64 to green at 127.
int RelationColour(int level) {
    // Level 63 gives green 63 * 255 / 63.5 ≈ 252.99, truncated to 252; level 64 gives red (2 -
    // 1.0079) * 255 ≈ 252.99, also 252, so the two halves meet near yellow.
    if (level <= 63)
        return g_drawing->FindRGB(255, static_cast<int>(level * 255 / 63.5), 0);
    return g_drawing->FindRGB(static_cast<int>((2 - level / 63.5) * 255), 255, 0);
}

// Deletes the agents window's child, if any.
void DeleteChild(AgentsWindow& window) {
    // The child is detached before it is deleted, so the window holds no pointer to a child that
    // is being destroyed.
    OverlayWindow* child = window.GetChild();
    window.SetChild(nullptr);
    delete child;
}

} // namespace

void ApplyInfoText(WindowedObject& object, SetInfoMessage& message, int frameColour) {
    // Fetched before the empty check, so a message that only removes the window still loads both
    // fonts.
    const MarkupFonts fonts = WindowFonts();
    if (message.text.empty()) {
        object.DestroyAgentsWindow();
        return;
    }
    AgentsWindow* window = object.GetAgentsWindow();
    if (window)
        window->ClearInfo();
    else
        window = object.CreateAgentsWindow(fonts.regular, White(), Black(), frameColour);
    ApplyMarkup(message, *window, fonts);
}

void ApplyAgentInfo(WindowedObject& object, const AgentInfoMessage& message) {
    // The record is made here and handed to AddAgent, which passes ownership to the application's
    // agent list.
    object.AddAgent(new HostedAgent(message.name, message.type, &object));
}

void ApplyAgentRemoval(WindowedObject& object, const RemoveAgentMessage& message) {
    object.RemoveAgent(message.name);
}

int ApplyInfoFrame(WindowedObject& object, const SetInfoFrameMessage& message) {
    const int colour = ColorFromCode(message.colour, Green());
    if (AgentsWindow* window = object.GetAgentsWindow())
        window->SetFrameColour(colour);
    return colour;
}

void ApplyChart(WindowedObject& object, SetChartMessage& message) {
    // A chart found by name is cleared and reused; only a new chart takes these colours.
    ChartWindow* chart = object.FindChart(message.chartName);
    if (chart)
        chart->Clear();
    else
        chart = object.AddChart(message.chartName, RegularWindowFont(), White(), Black(), White());
    for (SetChartBar& bar : message.bars) {
        if (bar.kind == kBarKind) {
            chart->AddBar(bar.label, ColorFromCode(bar.colour, Green()), bar.value);
        } else if (bar.kind == kSquaresKind) {
            // The codes are overwritten in the message itself, which is why it is taken by
            // non-const reference; AddSquares receives ready colours.
            for (SetChartItem& item : bar.squares)
                item.colour = ColorFromCode(item.colour, Green());
            chart->AddSquares(bar.label, bar.squares);
        }
    }
}

void ApplyChartRemoval(WindowedObject& object, const RemoveChartMessage& message) {
    object.RemoveChart(message.chartName);
}

void ApplyRelationInfo(WindowedObject& object, RelationInfoUpdateMessage& message) {
    // Fetched before the selection test, so the font is loaded even when the message is ignored.
    const FontEntry* font = RegularWindowFont();
    // The selection is read, and the child made, as the rows are now; settling them later would
    // take the new child away.
    object.SettleRows();
    AgentsWindow* window = object.GetAgentsWindow();
    if (!window || !window->IsAgentSelectedByName(message.agentName))
        return;
    DeleteChild(*window);
    // Group i fills column i, so every header and entry lands in the column of its group's
    // position.
    const int columns = static_cast<int>(message.groups.size());
    auto* relations = new RelationInfoWindow("", columns, font, White(), Black(), White());
    window->SetChild(relations);
    for (int i = 0; i < columns; ++i) {
        RelationGroup& group = message.groups[static_cast<std::size_t>(i)];
        relations->SetHeader(i, group.name);
        for (RelationItem& item : group.items) {
            // The clamped level is written back into the message's item.
            item.level = std::min(item.level, kHighestLevel);
            relations->AddEntry(i, item.name, item.objectId, item.text, RelationColour(item.level));
        }
    }
}

void ApplyBatchInfo(WindowedObject& object, SetBatchInfoMessage& message, int frameColour) {
    const MarkupFonts fonts = WindowFonts();
    if (message.text.empty()) {
        object.DestroyBatchWindow();
        return;
    }
    BatchInfoWindow* window = object.GetBatchWindow();
    if (window)
        window->Clear();
    else
        window = object.CreateBatchWindow(fonts.regular, White(), Purple(), frameColour);
    ApplyMarkup(message, *window, fonts);
}

void ApplyRequestIds(WindowedObject& object, const ShowRequestIdsMessage& message) {
    const FontEntry* font = RegularWindowFont();
    // As for the relation window.
    object.SettleRows();
    AgentsWindow* window = object.GetAgentsWindow();
    if (!window || !window->IsAgentSelectedByName(kRequestAgent))
        return;
    // Only a request list has a selected request line; any child goes.
    std::optional<std::string> selected;
    // The static_cast is reached only after the kind check; any other child has no selection to
    // keep.
    if (const OverlayWindow* child = window->GetChild();
        child && child->GetKind() == WindowKind::RequestList)
        selected = static_cast<const RequestListWindow*>(child)->FirstSelected();
    DeleteChild(*window);
    // With no names the agents window is left without a child.
    if (message.names.empty())
        return;
    auto* requests = new RequestListWindow("", font, White(), Purple(), White());
    window->SetChild(requests);
    for (const std::string& name : message.names)
        requests->AddLine(name);
    if (selected && !selected->empty())
        requests->SelectByName(*selected, true);
}
