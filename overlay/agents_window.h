#pragma once

#include "overlay/overlay_window.h"
#include "overlay/text_line.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FontEntry;
class HostedAgent;

// The panel above a vehicle or a town: a row of coloured squares, one per agent that the object
// hosts, an info text under it and, in the expanded form, the agents' names, one row each. The
// user selects at most one agent, which is reported to the simulation (AGENT_SELECT and
// AGENT_DESELECT with the name and the owner's id, or HUMRED_SELECT and HUMRED_DESELECT for the
// agent "HumRed"). While an agent is selected the window may carry a child at its right (its
// relation table or request list), which it draws and deletes. A row shows its agent's running
// actions in orange.
//
// Layout from the top left corner: the icon row (icon size + 4 high), a separator, the info area,
// and in the expanded form a second separator and the names area. The areas have a border
// (WINDOW_BORDER_SIZE) and no minimum size.
class AgentsWindow : public OverlayWindow {
public:
    // Reads WINDOW_BORDER_SIZE and WINDOWAGENTS_ICON_SIZE; attached to the owner, collapsed, at
    // (0, 0), no info text, no agents, not closed. The font is never null.
    AgentsWindow(std::string_view name, WindowOwner* owner, const FontEntry* font, int textColour,
                 int backgroundColour, int frameColour);
    // Clears the info and the agents: a selected agent's deselection is sent and the child
    // deleted.
    ~AgentsWindow() override;

    // Adds a piece of info text after the previous one, or with newline the next piece starts
    // at the left border under the lowest piece so far. Colour -1: the window's text colour;
    // null font: the window's font.
    void AddInfoText(std::string_view text, bool newline, int colour = -1,
                     const FontEntry* font = nullptr);
    // The next info piece starts at the left border under the lowest piece so far.
    void NewInfoLine();
    // Deletes the info text; the info area keeps its size until the next piece, which sizes it
    // anew.
    void ClearInfo();

    // Appends a row: a square coloured by the type (a colour code; green outside 1 to 10) and
    // the name cut to 25 characters (22 and "..."). The row starts counting the running actions
    // that the agent of that name already has on the owner.
    void AddAgent(std::string_view name, int type);
    // AddAgent for each of these agents that is not null, in order, with one walk of the
    // markers for all of them.
    void AddAgents(const std::vector<HostedAgent*>& agents);
    // Deselects, then deletes every row.
    void ClearAgents();
    // The rows as ClearAgents followed by AddAgents (agents) leave them, in time linear in the
    // rows and the markers: `agents` has an entry for each row, the agent whose row stays or
    // null for a row that goes, and the rows that stay keep their lines. When no row stays, the
    // names area keeps the size it had with the row lastGone alone, as when the rows went one at
    // a time. A window whose rows are not one for each entry is made anew by ClearAgents and
    // AddAgents.
    void KeepAgents(const std::vector<HostedAgent*>& agents, int lastGone);
    // One more (started) or one fewer running action on the row, never below 0; nothing
    // outside the rows.
    void CountAction(int row, bool started);

    // Selects or deselects the row; nothing outside the rows, when the row is already so, or
    // without an owner. A change deselects first (sending that row's deselection and deleting
    // the child), then a selection sends the row's selection with the name the row shows.
    void SelectAgent(int row, bool on);
    // SelectAgent on the first row whose name is exactly this (the shortened name); nothing when
    // there is none.
    void SelectAgentByName(std::string_view name, bool on);
    // Sends the selected row's deselection, clears its flag and deletes the child.
    void DeselectAll();
    // False outside the rows.
    bool IsAgentSelected(int row) const;
    // The flag of the first row whose name is exactly this; false when there is none.
    bool IsAgentSelectedByName(std::string_view name) const;
    // The name of the selected row, or nothing.
    std::optional<std::string> FirstSelectedAgent() const;

    // The colour of the frame, the separators and the leader line.
    void SetFrameColour(int colour) { frameColour_ = colour; }
    int GetFrameColour() const { return frameColour_; }

    // Remembers the form; with an owner, places the window's bottom edge centred on the owner's
    // window anchor. An anchor behind the camera hides the window where it stands; one in front
    // shows it again unless the owner is hidden.
    void UpdatePosition(bool expanded);
    void UpdatePosition() { UpdatePosition(expanded_); }
    // Remembers the form; unless hidden, the owner draws its leader line in the frame colour.
    void DrawLeader(bool expanded);
    void DrawLeader() { DrawLeader(expanded_); }

    // In the expanded form, a new agent record (the row's name, type -1, the owner, the row's
    // index) for the name row under the point (the upper one on a pixel row of two); null when
    // collapsed, outside the window and over the squares or the info text.
    std::unique_ptr<HostedAgent> AgentAt(int x, int y) const;

    // Sets the closed flag; a window with an owner then asks it to destroy the window, which is
    // deleted when this returns.
    void Close();
    bool IsClosed() const { return closed_; }

    // Remembers the form; nothing while hidden (the child neither). Else the window in that form
    // (its size becomes the size of the form), then the child.
    void DrawAs(bool expanded) override;
    // DrawAs in the form last asked for.
    void Draw() override;
    // The size of that form.
    int GetWidth(bool expanded) const override;
    int GetHeight(bool expanded) const override;
    // An agents window of the same owner with copies of the info and of the rows (names in the
    // text colour), the squares' colours, the position, the sizes, the form, the visibility and
    // the closed flag; no running actions, no selection, no child.
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;

    int GetAgentCount() const { return agentLines_.Count(); }
    // The name line of the row, or null.
    const TextLine* GetAgentLine(int row) const { return agentLines_.Get(row); }
    int GetInfoLineCount() const { return infoLines_.Count(); }
    const TextLine* GetInfoLine(int index) const { return infoLines_.Get(index); }
    // The running actions counted on the row; 0 outside the rows.
    int GetActionCount(int row) const;
    bool IsExpanded() const { return expanded_; }
    int GetIconRowHeight() const { return iconRowHeight_; }
    int GetInfoHeight() const { return info_.height; }

private:
    // A text area: its size, where its next piece goes and its largest right and bottom edges.
    struct Area {
        int width = 0;
        int height = 0;
        int cursorX = 0;
        int cursorY = 0;
        int maxRight = 0;
        int maxBottom = 0;
    };
    struct Row {
        int iconCode = 0;
        int actions = 0;
        bool selected = false;
    };

    AgentsWindow(std::string_view name, const AgentsWindow& original);

    // Places the line at the area's cursor and grows the area by it.
    void Place(Area& area, TextLine& line) const;
    // The area empty: cursor and maxima at the border; its size stays.
    void Reset(Area& area) const;
    // The sizes of both forms from the icon row and the areas.
    void ComputeSizes();
    // The icon row's width from the rows, then ComputeSizes.
    void Recompute();
    // Running actions of the agent of that name on the owner, from the live action markers.
    int LiveActions(std::string_view name) const;
    // The same for every agent name at once, from one walk of the markers.
    std::unordered_map<std::string_view, int> LiveActionsByName() const;
    // Appends a row of that type, colour code and running actions with the line of its name
    // placed in the names area.
    void AppendRow(std::unique_ptr<TextLine> line, int type, int actions);
    // The owner's id as the selection messages carry it.
    std::uint16_t OwnerId() const;
    void DeleteChild();

    int expandedWidth_ = 0;
    int expandedHeight_ = 0;
    int collapsedWidth_ = 0;
    int collapsedHeight_ = 0;
    int iconRowWidth_ = 4;
    int iconRowHeight_ = 0;
    Area info_;
    Area names_;
    bool expanded_ = false;
    TextLineArray infoLines_;
    TextLineArray agentLines_;
    std::vector<Row> rows_;
    int border_;
    int iconSize_;
    int textColour_;
    int frameColour_;
    const FontEntry* font_;
    bool closed_ = false;
};
