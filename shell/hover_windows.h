#pragma once

#include "shell/window_toggles.h"

#include <memory>
#include <vector>

class ChartWindow;
class FontEntry;
class OverlayHost;
class OverlayWindow;

// What the overlay knows of the mouse over the windows, as both programs keep it: the window
// under the mouse at the last overlay frame, the chart under it at the last hover pass, and the
// hover stack, copies of the windows under the mouse at the screen's top left (with a tooltip for
// a chart's square) that belong to this object. Every fifth overlay frame rebuilds the stack;
// between passes the same copies are drawn. A window that goes is forgotten (ForgetWindow), so
// neither pointer ever names a deleted window. Main thread only.
class HoverWindows {
public:
    // Gap between the stacked copies, and the stack's (and the tooltip's) distance from the
    // screen's edge and the mouse.
    static constexpr int kMargin = 3;
    static constexpr int kGap = 5;
    // Overlay frames from one hover pass to the next.
    static constexpr int kFramesPerPass = 5;

    HoverWindows() = default;
    HoverWindows(const HoverWindows&) = delete;
    HoverWindows& operator=(const HoverWindows&) = delete;
    // Deletes the copies.
    ~HoverWindows();

    // The hit test of the overlay frame (WindowAt) at the mouse: its window is the hovered window
    // until the next call.
    void FindHoveredWindow(OverlayHost& host, const WindowToggles& toggles, int x, int y);
    OverlayWindow* GetHoveredWindow() const { return hoveredWindow_; }
    // The chart under the mouse at the last hover pass, or null.
    ChartWindow* GetHoveredChart() const { return hoveredChart_; }

    // Counts one overlay frame; true on every fifth (the first time on the fifth), when the
    // caller runs the hover pass.
    bool CountFrame();
    // The hover pass at the mouse: the old copies are deleted; then every visible window of the
    // shown town agents, vehicle agents and chart lists (in that order) that holds the point is
    // copied, detached from its object, set on dark grey and stacked at x 3 from y 3 down, 5
    // pixels apart by expanded height. Each visible chart's hovered flag follows the point, and
    // the last one under it becomes the hovered chart; a square of it under the point gets a
    // tooltip (white on dark grey, a line per "<n>"-separated piece of its name) with its
    // bottom-left corner at (x + 5, y - 5), not moving the stack. Batch windows come last. The
    // tooltip's font is FONT_WINDOW_REGULAR, which must be loaded by the first pass that needs it.
    void Update(OverlayHost& host, const WindowToggles& toggles, int x, int y);
    // Draws every copy expanded, in stack order.
    void Draw() const;
    // Deletes the copies; the hovered window and chart stay.
    void Clear();
    // The copies of the last pass, in stack order (the tooltip where it was made).
    const std::vector<std::unique_ptr<OverlayWindow>>& GetCopies() const { return copies_; }

    // Called as any window is deleted: the hovered window or chart that it is becomes null.
    void ForgetWindow(const OverlayWindow* window);

private:
    // Appends a detached copy of the window on dark grey at (kMargin, y), moving y below it.
    void Stack(const OverlayWindow& window, int& y);
    void AddTooltip(const std::string& text, int x, int y);

    std::vector<std::unique_ptr<OverlayWindow>> copies_;
    OverlayWindow* hoveredWindow_ = nullptr;
    ChartWindow* hoveredChart_ = nullptr;
    int frameCounter_ = 0;
    // Looked up at the first tooltip and kept.
    const FontEntry* tooltipFont_ = nullptr;
};
