/*
 * Tracks the mouse over the overlay's windows. A hit test at each overlay frame picks the hovered
 * window, and every fifth frame a hover pass rebuilds an owned list of detached copies of the
 * windows under the point, plus a tooltip for a chart square. The same copies are drawn between
 * passes. ForgetWindow clears both pointers when their window is deleted.
 */
#include "shell/hover_windows.h"

#include "base/drawing_services.h"
#include "overlay/chart_window.h"
#include "overlay/overlay_host.h"
#include "overlay/text_window.h"
#include "overlay/window_ref.h"
#include "protocol/palette.h"
#include "shell/window_hit_test.h"

#include <string>
#include <string_view>

HoverWindows::~HoverWindows() {
    Clear();
}

void HoverWindows::FindHoveredWindow(OverlayHost& host, const WindowToggles& toggles, int x,
                                     int y) {
    hoveredWindow_ = WindowAt(host, toggles, x, y);
}

bool HoverWindows::CountFrame() {
    // frameCounter_ starts at 0, so the fifth call brings it to 5, returns true and starts the
    // count again.
    if (++frameCounter_ < kFramesPerPass)
        return false;
    frameCounter_ = 0;
    return true;
}

void HoverWindows::Update(OverlayHost& host, const WindowToggles& toggles, int x, int y) {
    Clear();
    // One running y is shared by every list walked below, so each list's copies stack beneath
    // those of the lists before it.
    int stackY = kMargin;
    const auto stackAll = [&](WindowListKind kind) {
        WindowRefList& list = host.WindowList(kind);
        for (WindowRef* ref = list.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref)) {
            const OverlayWindow& window = *ref->GetWindow();
            if (window.IsVisible() && window.Contains(x, y))
                Stack(window, stackY);
        }
    };
    if (toggles.townInfos)
        stackAll(WindowListKind::TownAgents);
    if (toggles.vehicleInfos)
        stackAll(WindowListKind::VehicleAgents);
    // Reset before the walk, so a chart the mouse has left is no longer reported as hovered.
    hoveredChart_ = nullptr;
    if (toggles.charts) {
        WindowRefList& charts = host.WindowList(WindowListKind::Charts);
        for (WindowRef* ref = charts.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref)) {
            OverlayWindow* window = ref->GetWindow();
            if (!window->IsVisible())
                continue;
            const bool under = window->Contains(x, y);
            // The flag is written on every visible chart, which also clears it on charts the mouse
            // has left.
            window->SetHovered(under);
            if (under) {
                // With overlapping charts each one under the point is stacked, and the last in
                // list order wins as the hovered chart.
                Stack(*window, stackY);
                // The chart list holds only charts.
                hoveredChart_ = static_cast<ChartWindow*>(window);
            }
        }
    }
    if (hoveredChart_ != nullptr) {
        // The tooltip follows the chart copies in copies_ but is placed at the mouse, so it does
        // not move stackY and later batch copies stack as if it were absent.
        if (const std::string* square = hoveredChart_->SquareAt(x, y))
            AddTooltip(*square, x, y);
    }
    if (toggles.batches)
        stackAll(WindowListKind::Batches);
}

void HoverWindows::Draw() const {
    for (const auto& copy : copies_)
        copy->DrawAs(true);
}

void HoverWindows::Clear() {
    // A copy tells the application as it goes, which may call ForgetWindow: the list is already
    // empty by then.
    std::vector<std::unique_ptr<OverlayWindow>> old;
    // Swapping first empties copies_ before any copy is destroyed.
    old.swap(copies_);
    old.clear();
}

void HoverWindows::ForgetWindow(const OverlayWindow* window) {
    if (hoveredWindow_ == window)
        hoveredWindow_ = nullptr;
    if (hoveredChart_ == window)
        hoveredChart_ = nullptr;
}

void HoverWindows::Stack(const OverlayWindow& window, int& y) {
    std::unique_ptr<OverlayWindow> copy = window.Clone("");
    copy->AttachToObject(nullptr);
    copy->SetPosition(kMargin, y);
    copy->SetBackgroundColour(GetPaletteColor(PaletteColor::DarkGray));
    // The next copy goes below this one by its expanded height plus kGap: a 40-pixel copy at y 3
    // moves y to 48.
    y += copy->GetHeight(true) + kGap;
    copies_.push_back(std::move(copy));
}

void HoverWindows::AddTooltip(const std::string& text, int x, int y) {
    if (tooltipFont_ == nullptr)
        tooltipFont_ = g_drawing->FindFont("FONT_WINDOW_REGULAR", true);
    const int white = GetPaletteColor(PaletteColor::White);
    auto tooltip = std::make_unique<TextWindow>("", tooltipFont_, white,
                                                GetPaletteColor(PaletteColor::DarkGray), white);
    constexpr std::string_view kLineBreak = "<n>";
    std::string_view rest = text;
    for (;;) {
        // For "a<n>b" the first find gives 1 and adds "a"; rest becomes "b", find gives npos, and
        // substr(0, npos) adds "b" before the loop ends. An empty text adds one empty line.
        const std::size_t cut = rest.find(kLineBreak);
        tooltip->AddText(rest.substr(0, cut), true);
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + kLineBreak.size());
    }
    // The height is read after all lines are added, so the tooltip's bottom edge sits kGap above
    // the mouse.
    tooltip->SetPosition(x + kGap, y - tooltip->GetHeight(true) - kGap);
    copies_.push_back(std::move(tooltip));
}
