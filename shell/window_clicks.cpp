/*
 * Turns a left click into a selection toggle on the agents window, or with requestLines on the
 * request list, under the point, and reports whether the click was used up.
 */
#include "shell/window_clicks.h"

#include "overlay/agents_window.h"
#include "overlay/request_list_window.h"
#include "protocol/hosted_agent.h"

bool ToggleSelectionAt(OverlayWindow* window, int x, int y, bool requestLines) {
    if (window == nullptr)
        return false;
    if (window->GetKind() == WindowKind::Agents) {
        auto& agents = static_cast<AgentsWindow&>(*window);
        const std::unique_ptr<HostedAgent> row = agents.AgentAt(x, y);
        if (!row)
            return false;
        // The row comes back as an object owned here and freed at the end of this branch; only its
        // index is used, first to read the current selection and then to flip it.
        agents.SelectAgent(row->GetIndex(), !agents.IsAgentSelected(row->GetIndex()));
        return true;
    }
    if (requestLines && window->GetKind() == WindowKind::RequestList) {
        auto& list = static_cast<RequestListWindow&>(*window);
        const int line = list.LineAt(x, y);
        // A negative line means the point lies on no line of the list, so the click passes on to
        // the scene.
        if (line < 0)
            return false;
        list.Select(line, !list.IsSelected(line));
        return true;
    }
    return false;
}
