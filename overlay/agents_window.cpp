/*
 * Keeps and draws an overlay window tied to an owner object: a row of coloured icons with one icon
 * per agent, info text beneath it and, when expanded, a list of agent names. Text is laid out in
 * two Areas, info_ and names_. Place puts a line at an area's cursor and grows the area, and
 * Recompute derives the expanded and collapsed sizes from the icon row and both areas. rows_ runs
 * parallel to agentLines_ by index and holds each row's icon code, live action count and
 * selection. Selecting or deselecting a row sends a message to the peer through g_overlay.
 */
#include "overlay/agents_window.h"

#include "base/config_size.h"
#include "base/drawing_services.h"
#include "base/globals.h"
#include "base/screen_coordinate.h"
#include "base/shorten_text.h"
#include "overlay/overlay_host.h"
#include "overlay/window_owner.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "protocol/message_codec.h"
#include "protocol/palette.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <cstdint>

namespace {

// The agent whose selection goes out without its name.
constexpr std::string_view kHumRed = "HumRed";
// Rows show their agent's name cut to this many characters.
constexpr int kNameLength = 25;
// The icon row is cut at this width: far wider than any screen, and far enough below the range
// of an int that the window's position and size can be added whatever the agent count.
constexpr std::int64_t kMaxIconRowWidth = std::int64_t{1} << 24;

// The left edge of icon k in the row (of the agent count: the row's width), in 64 bits: the
// count times the icon's pitch leaves the range of an int at half a million agents.
std::int64_t IconLeft(int k, int iconSize) {
    // With iconSize 16, the icons start at 2, 20 and 38. IconLeft(3, 16) = 56 is both where a
    // fourth icon would start and the width of a three-icon row, whose last icon ends at 54 and is
    // followed by a 2-pixel gap.
    return 2 + std::int64_t{k} * (iconSize + 2);
}

} // namespace

AgentsWindow::AgentsWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                           int textColour, int backgroundColour, int frameColour)
    : OverlayWindow(name, WindowKind::Agents), border_(ReadConfigSize("WINDOW_BORDER_SIZE")),
      iconSize_(ReadConfigSize("WINDOWAGENTS_ICON_SIZE")), textColour_(textColour),
      frameColour_(frameColour), font_(font) {
    AttachToObject(owner);
    // The icon row is the icon's height plus 2 pixels above and 2 below; DrawAs draws each icon at
    // y + 2.
    iconRowHeight_ = iconSize_ + 4;
    // Each text area starts two borders wide and high, so before any line is placed the window is
    // nothing but its borders.
    for (Area* area : {&info_, &names_}) {
        Reset(*area);
        area->width = area->height = 2 * border_;
    }
    ComputeSizes();
    SetBackgroundColour(backgroundColour);
    SetChildOffset(3, -1);
}

AgentsWindow::AgentsWindow(std::string_view name, const AgentsWindow& original)
    : OverlayWindow(name, WindowKind::Agents), expandedWidth_(original.expandedWidth_),
      expandedHeight_(original.expandedHeight_), collapsedWidth_(original.collapsedWidth_),
      collapsedHeight_(original.collapsedHeight_), iconRowWidth_(original.iconRowWidth_),
      iconRowHeight_(original.iconRowHeight_), info_(original.info_), names_(original.names_),
      expanded_(original.expanded_), border_(original.border_), iconSize_(original.iconSize_),
      textColour_(original.textColour_), frameColour_(original.frameColour_), font_(original.font_),
      closed_(original.closed_) {
    AttachToObject(original.GetOwner());
    infoLines_.AddCopiesOf(original.infoLines_);
    agentLines_.AddCopiesOf(original.agentLines_);
    // Agent lines return to the window's text colour, whatever colour they had in the original.
    for (int i = 0; i < agentLines_.Count(); ++i)
        agentLines_.Get(i)->SetColour(textColour_);
    // Rows keep only their icon codes: action counts start at zero and no row is selected, so this
    // copy's DeselectAll sends nothing for selections the original made.
    for (const Row& row : original.rows_)
        rows_.push_back({row.iconCode, 0, false});
    SetBackgroundColour(original.GetBackgroundColour());
    SetChildOffset(3, -1);
    CopySizeAndVisibility(original);
    SetPosition(original.GetX(), original.GetY());
}

AgentsWindow::~AgentsWindow() {
    // ClearAgents goes through DeselectAll, so a selected agent's deselect message reaches the
    // peer before the window is gone.
    ClearInfo();
    ClearAgents();
    // A child is made only for a selected agent; one left without a selection goes as well.
    DeleteChild();
}

// Only the cursor and the reached edges go back to the border; width and height are left as they
// are, since only Place writes them.
void AgentsWindow::Reset(Area& area) const {
    area.cursorX = area.cursorY = border_;
    area.maxRight = area.maxBottom = border_;
}

void AgentsWindow::Place(Area& area, TextLine& line) const {
    line.SetPosition(area.cursorX, area.cursorY);
    const int right = area.cursorX + line.GetWidth();
    const int bottom = area.cursorY + line.GetHeight();
    if (right > area.maxRight) {
        area.maxRight = right;
        area.width = right + border_;
    }
    if (bottom > area.maxBottom) {
        area.maxBottom = bottom;
        area.height = bottom + border_;
    }
}

// Each 1 leaves room for a frame line between parts. An icon row 20 high, info 18 high and names
// 30 high give 70 expanded and 39 collapsed, because the collapsed size leaves the names out.
void AgentsWindow::ComputeSizes() {
    expandedWidth_ = std::max({iconRowWidth_, info_.width, names_.width});
    expandedHeight_ = iconRowHeight_ + info_.height + 1 + names_.height + 1;
    collapsedWidth_ = std::max(iconRowWidth_, info_.width);
    collapsedHeight_ = iconRowHeight_ + info_.height + 1;
}

// Called after every change to rows or text, since the window's sizes are derived only here.
void AgentsWindow::Recompute() {
    iconRowWidth_ =
        static_cast<int>(std::min(IconLeft(GetAgentCount(), iconSize_), kMaxIconRowWidth));
    ComputeSizes();
}

void AgentsWindow::AddInfoText(std::string_view text, bool newline, int colour,
                               const FontEntry* font) {
    auto line =
        std::make_unique<TextLine>(text, colour == -1 ? textColour_ : colour, font ? font : font_);
    Place(info_, *line);
    if (newline) {
        NewInfoLine();
    } else {
        // Without a newline, the next text continues on the same line right after this one: a line
        // at x 3 that is 40 wide moves the cursor to 43.
        info_.cursorX = line->GetX() + line->GetWidth();
    }
    infoLines_.Add(std::move(line));
    Recompute();
}

void AgentsWindow::NewInfoLine() {
    info_.cursorX = border_;
    info_.cursorY = info_.maxBottom;
}

void AgentsWindow::ClearInfo() {
    Reset(info_);
    infoLines_.Clear();
    Recompute();
}

// rows_ and agentLines_ grow together, so index i names the same agent in both. Every name goes on
// a line of its own, and the caller recomputes the sizes.
void AgentsWindow::AppendRow(std::unique_ptr<TextLine> line, int type, int actions) {
    rows_.push_back({type, actions, false});
    Place(names_, *line);
    names_.cursorX = border_;
    names_.cursorY = names_.maxBottom;
    agentLines_.Add(std::move(line));
}

void AgentsWindow::AddAgent(std::string_view name, int type) {
    // The name is shown cut to kNameLength characters, but its action count is looked up with the
    // full name.
    AppendRow(std::make_unique<TextLine>(ShortenText(name, kNameLength), textColour_, font_), type,
              LiveActions(name));
    Recompute();
}

void AgentsWindow::AddAgents(const std::vector<HostedAgent*>& agents) {
    // Scans the marker list once for the whole batch rather than once per agent; null entries get
    // no row.
    const std::unordered_map<std::string_view, int> live = LiveActionsByName();
    for (const HostedAgent* agent : agents) {
        if (!agent)
            continue;
        const auto actions = live.find(agent->GetName());
        AppendRow(std::make_unique<TextLine>(ShortenText(agent->GetName(), kNameLength),
                                             textColour_, font_),
                  agent->GetType(), actions == live.end() ? 0 : actions->second);
        // As AddAgent, which sizes the window anew only as it adds a row.
        Recompute();
    }
}

void AgentsWindow::ClearAgents() {
    Reset(names_);
    // Deselection comes before the lines are cleared, since DeselectAll reads each selected name
    // from agentLines_ for its message.
    DeselectAll();
    agentLines_.Clear();
    rows_.clear();
    Recompute();
}

void AgentsWindow::KeepAgents(const std::vector<HostedAgent*>& agents, int lastGone) {
    // agents is taken as one entry per current row, null where that row's agent is gone; a list of
    // any other length rebuilds every row instead.
    if (static_cast<int>(agents.size()) != GetAgentCount()) {
        ClearAgents();
        AddAgents(agents);
        return;
    }
    // Kept rows are laid out again from the top, keep their icon codes and get fresh action
    // counts, but every selection is dropped first.
    DeselectAll();
    Reset(names_);
    std::vector<bool> gone(agents.size());
    bool anyStays = false;
    for (std::size_t row = 0; row < agents.size(); ++row) {
        gone[row] = agents[row] == nullptr;
        anyStays = anyStays || !gone[row];
    }
    // The last row to go was the only one left just before it went.
    if (TextLine* last = agentLines_.Get(lastGone); !anyStays && last && gone[lastGone]) {
        // When no row stays, the names area is sized to fit the row lastGone by placing that row
        // once, and then its cursor goes back to the border.
        Place(names_, *last);
        Reset(names_);
    }
    const std::unordered_map<std::string_view, int> live = LiveActionsByName();
    std::vector<Row> kept;
    for (std::size_t row = 0; row < agents.size(); ++row) {
        if (gone[row])
            continue;
        TextLine& line = *agentLines_.Get(static_cast<int>(row));
        Place(names_, line);
        names_.cursorX = border_;
        names_.cursorY = names_.maxBottom;
        const auto actions = live.find(agents[row]->GetName());
        kept.push_back({rows_[row].iconCode, actions == live.end() ? 0 : actions->second, false});
    }
    // Remove drops the lines flagged in gone only after the kept lines have been placed. kept
    // holds the rows in the same order, so the two lists stay aligned.
    agentLines_.Remove(gone);
    rows_ = std::move(kept);
    Recompute();
}

int AgentsWindow::LiveActions(std::string_view name) const {
    // Counts the world's action markers hosted by this window's owner whose agent has exactly this
    // name; with no owner, the count is 0.
    const DisplayedObject* owner = GetOwner();
    if (!owner)
        return 0;
    int count = 0;
    const ActionMarkerList& markers = g_world->GetActionMarkers();
    for (const ActionMarker* m = markers.Head(); m; m = ActionMarkerList::NextOf(m)) {
        if (m->GetHost() == owner && m->GetAgent() && m->GetAgent()->GetName() == name)
            ++count;
    }
    return count;
}

std::unordered_map<std::string_view, int> AgentsWindow::LiveActionsByName() const {
    std::unordered_map<std::string_view, int> counts;
    const DisplayedObject* owner = GetOwner();
    if (!owner)
        return counts;
    const ActionMarkerList& markers = g_world->GetActionMarkers();
    for (const ActionMarker* m = markers.Head(); m; m = ActionMarkerList::NextOf(m)) {
        if (m->GetHost() == owner && m->GetAgent())
            ++counts[m->GetAgent()->GetName()];
    }
    return counts;
}

void AgentsWindow::CountAction(int row, bool started) {
    if (row < 0 || row >= GetAgentCount())
        return;
    int& actions = rows_[row].actions;
    // A stop never takes the count below zero, so a stop at 0 leaves 0 and cannot cancel a later
    // start.
    actions = started ? actions + 1 : std::max(0, actions - 1);
}

int AgentsWindow::GetActionCount(int row) const {
    return row >= 0 && row < GetAgentCount() ? rows_[row].actions : 0;
}

void AgentsWindow::SelectAgent(int row, bool on) {
    // Nothing happens for a row out of range, with no owner, or already in the requested state.
    // Otherwise every selection is cleared first, so at most one row is selected at a time.
    if (row < 0 || row >= GetAgentCount() || !GetOwner() || on == rows_[row].selected)
        return;
    DeselectAll();
    if (!on)
        return;
    const std::string& name = agentLines_.Get(row)->GetText();
    // The message carries the row's shown text, which is the name cut to kNameLength characters,
    // together with the owner's id; HumRed instead gets its own message with neither.
    g_overlay->SendToPeer(name == kHumRed ? MessageCodec::EncodeHumRedSelect()
                                          : MessageCodec::EncodeAgentSelect(name, OwnerId()));
    rows_[row].selected = true;
}

void AgentsWindow::SelectAgentByName(std::string_view name, bool on) {
    for (int i = 0; i < GetAgentCount(); ++i) {
        if (agentLines_.Get(i)->GetText() == name) {
            SelectAgent(i, on);
            return;
        }
    }
}

void AgentsWindow::DeselectAll() {
    for (int i = 0; i < GetAgentCount(); ++i) {
        if (!rows_[i].selected)
            continue;
        const std::string& name = agentLines_.Get(i)->GetText();
        g_overlay->SendToPeer(name == kHumRed ? MessageCodec::EncodeHumRedDeselect()
                                              : MessageCodec::EncodeAgentDeselect(name, OwnerId()));
        rows_[i].selected = false;
        DeleteChild();
    }
}

std::uint16_t AgentsWindow::OwnerId() const {
    // Without an owner the id is 0; a larger id keeps only its low 16 bits, so 70000 becomes 4464.
    return GetOwner() ? static_cast<std::uint16_t>(GetOwner()->GetId()) : 0;
}

void AgentsWindow::DeleteChild() {
    OverlayWindow* child = GetChild();
    // The child is detached before it is deleted, so GetChild already returns null while the child
    // is being destroyed.
    SetChild(nullptr);
    delete child;
}

bool AgentsWindow::IsAgentSelected(int row) const {
    return row >= 0 && row < GetAgentCount() && rows_[row].selected;
}

bool AgentsWindow::IsAgentSelectedByName(std::string_view name) const {
    for (int i = 0; i < GetAgentCount(); ++i) {
        if (agentLines_.Get(i)->GetText() == name)
            return rows_[i].selected;
    }
    return false;
}

std::optional<std::string> AgentsWindow::FirstSelectedAgent() const {
    for (int i = 0; i < GetAgentCount(); ++i) {
        if (rows_[i].selected)
            return agentLines_.Get(i)->GetText();
    }
    return std::nullopt;
}

void AgentsWindow::UpdatePosition(bool expanded) {
    expanded_ = expanded;
    WindowOwner* owner = GetOwner();
    if (!owner)
        return;
    const int width = GetWidth(expanded);
    const int height = GetHeight(expanded);
    const std::optional<glm::vec2> anchor = owner->WindowAnchorOnScreen();
    if (!anchor) {
        Hide();
        return;
    }
    // The window is centred above the anchor with its bottom edge on it: an anchor at (400, 300)
    // with width 120 and height 80 puts it at (340, 220). It is shown only while the owner is
    // visible and is otherwise left as it was.
    SetPosition(ScreenCoordinate(anchor->x - width / 2), ScreenCoordinate(anchor->y - height));
    if (owner->IsVisible())
        Show();
}

void AgentsWindow::DrawLeader(bool expanded) {
    // The state is recorded even when nothing is drawn, since Draw and AgentAt use it later.
    expanded_ = expanded;
    if (IsVisible() && GetOwner())
        GetOwner()->DrawLeaderLine(frameColour_);
}

std::unique_ptr<HostedAgent> AgentsWindow::AgentAt(int x, int y) const {
    if (!expanded_ || !Contains(x, y))
        return nullptr;
    // This is the same names top as in DrawAs. A row matches when y lies within its line's height,
    // both ends included, so a y on the boundary between two rows picks the upper row.
    const int namesTop = GetY() + iconRowHeight_ + info_.height + 2;
    for (int i = 0; i < GetAgentCount(); ++i) {
        const TextLine* line = agentLines_.Get(i);
        const int top = namesTop + line->GetY();
        if (top <= y && y <= top + line->GetHeight()) {
            // A new agent is made from the shown text, with type -1 and its row as index; the
            // caller owns it.
            auto agent = std::make_unique<HostedAgent>(line->GetText(), -1, GetOwner());
            agent->SetIndex(i);
            return agent;
        }
    }
    return nullptr;
}

void AgentsWindow::Close() {
    // closed_ is set before the owner is asked to destroy the window, and nothing here runs after
    // that call.
    closed_ = true;
    if (WindowOwner* owner = GetOwner())
        owner->DestroyAgentsWindow();
}

int AgentsWindow::GetWidth(bool expanded) const {
    return expanded ? expandedWidth_ : collapsedWidth_;
}

int AgentsWindow::GetHeight(bool expanded) const {
    return expanded ? expandedHeight_ : collapsedHeight_;
}

void AgentsWindow::DrawAs(bool expanded) {
    expanded_ = expanded;
    if (!IsVisible())
        return;
    SetSize(GetWidth(expanded), GetHeight(expanded));
    const int x = GetX(), y = GetY(), w = CurrentWidth(), h = CurrentHeight();
    g_drawing->DrawBox(x, y, w, h, GetBackgroundColour());
    // The frame lies one pixel outside the box on every side, with a line under the icon row and,
    // when expanded, another line above the names.
    g_drawing->DrawLine(x - 1, y - 1, x - 1, y + h, frameColour_);
    g_drawing->DrawLine(x + w, y - 1, x + w, y + h, frameColour_);
    g_drawing->DrawLine(x - 1, y - 1, x + w, y - 1, frameColour_);
    g_drawing->DrawLine(x - 1, y + h, x + w, y + h, frameColour_);
    g_drawing->DrawLine(x - 1, y + iconRowHeight_, x + w, y + iconRowHeight_, frameColour_);
    const int namesTop = y + iconRowHeight_ + info_.height + 2;
    if (expanded)
        g_drawing->DrawLine(x - 1, namesTop - 1, x + w, namesTop - 1, frameColour_);

    const int orange = g_drawing->FindRGB(255, 150, 50);
    const int green = GetPaletteColor(PaletteColor::Green);
    // Icons beyond a cut row are not drawn.
    for (int k = 0; k < GetAgentCount() && IconLeft(k + 1, iconSize_) <= iconRowWidth_; ++k) {
        // IconLeft(k + 1) is icon k's right edge plus its gap, so the loop stops at the first icon
        // that would pass the capped row width.
        const Row& row = rows_[k];
        // An icon is orange while its agent has live actions; otherwise it takes the colour
        // ColorFromCode gives for the icon code, with green as the second argument.
        g_drawing->DrawBox(x + static_cast<int>(IconLeft(k, iconSize_)), y + 2, iconSize_,
                           iconSize_,
                           row.actions > 0 ? orange : ColorFromCode(row.iconCode, green));
    }
    for (int i = 0; i < infoLines_.Count(); ++i) {
        const TextLine* line = infoLines_.Get(i);
        g_drawing->DrawText(line->GetText(), line->GetFont(), x + line->GetX(),
                            y + iconRowHeight_ + 1 + line->GetY(), line->GetColour());
    }
    if (expanded) {
        const int white = GetPaletteColor(PaletteColor::White);
        const int red = GetPaletteColor(PaletteColor::Red);
        for (int k = 0; k < GetAgentCount(); ++k) {
            const TextLine* line = agentLines_.Get(k);
            const Row& row = rows_[k];
            // Names ignore their lines' own colours: red when selected, orange when the agent has
            // live actions, and white otherwise.
            const int colour = row.selected ? red : row.actions > 0 ? orange : white;
            g_drawing->DrawText(line->GetText(), line->GetFont(), x + line->GetX(),
                                namesTop + line->GetY(), colour);
        }
    }
    if (OverlayWindow* child = GetChild())
        child->Draw();
}

void AgentsWindow::Draw() {
    // Uses the expanded state last stored by UpdatePosition, DrawLeader or DrawAs.
    DrawAs(expanded_);
}

std::unique_ptr<OverlayWindow> AgentsWindow::Clone(std::string_view name) const {
    return std::unique_ptr<OverlayWindow>(new AgentsWindow(name, *this));
}
