#include "view2d/app2d.h"

#include "protocol/com_analyzer.h"
#include "shell/window_clicks.h"

void App2D::OnMouseDown(int x, int y, int button) {
    if (IsAnalyzerShown()) {
        g_comAnalyzer.OnClick(x, y, button);
        return;
    }
    // Request-list lines are not chosen by clicks on the map: a click there drags.
    if (button == 1 && ToggleSelectionAt(hover_.GetHoveredWindow(), x, y, false))
        return;
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
}

void App2D::OnMouseUp(int, int, int) {
    dragging_ = false;
}

void App2D::OnMouseMove(int x, int y) {
    if (!dragging_)
        return;
    map_.ScrollBy(x - dragX_, y - dragY_);
    dragX_ = x;
    dragY_ = y;
}
