/*
 * Turns map fractions into screen pixels for the current zoom and scroll, and moves the view by
 * zooming about the screen centre or scrolling, always storing the result through HeldScroll.
 */
#include "view2d/map_view.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncates toward zero, then clamps, so -2.7 becomes -2 and 2e9 becomes 1e9.
int HeldScroll(double scroll) {
    return static_cast<int>(std::clamp(std::trunc(scroll), -double{MapView::kScrollLimit},
                                       double{MapView::kScrollLimit}));
}

} // namespace

glm::vec2 MapView::ScreenOf(const glm::vec3& mapPosition) const {
    return {static_cast<float>(scrollX + static_cast<double>(width) * mapPosition.x * zoom),
            static_cast<float>(scrollY + static_cast<double>(height) * mapPosition.z * zoom)};
}

glm::vec2 MapView::ScreenOfPoint(const glm::vec2& mapPoint) const {
    return {static_cast<float>(scrollX) + static_cast<float>(width) * mapPoint.x * zoom,
            static_cast<float>(scrollY) + static_cast<float>(height) * mapPoint.y * zoom};
}

void MapView::ZoomTo(int newZoom, int screenWidth, int screenHeight) {
    newZoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    const double k = static_cast<double>(newZoom) / zoom;
    const int cx = screenWidth / 2;
    const int cy = screenHeight / 2;
    // From zoom 1 to 2 with cx 400 and scrollX 0, scrollX becomes 400 - 400 × 2 = -400, keeping
    // map pixel 400 at screen 400.
    scrollX = HeldScroll(cx - (cx - scrollX) * k);
    scrollY = HeldScroll(cy - (cy - scrollY) * k);
    zoom = newZoom;
}

void MapView::ScrollBy(int dx, int dy) {
    // Adding in double keeps an int sum from overflowing before the clamp.
    scrollX = HeldScroll(static_cast<double>(scrollX) + dx);
    scrollY = HeldScroll(static_cast<double>(scrollY) + dy);
}
