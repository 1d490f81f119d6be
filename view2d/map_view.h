#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Where the map stands on the screen: its size at zoom 1, the zoom (1 to 3) and the screen pixel
// of its top-left corner (the scroll position). Map fractions become screen pixels (y downward)
// through it. The scroll position is held within ±kScrollLimit, so that every screen coordinate
// of the map and of what stands on it fits an int.
struct MapView {
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 3;
    static constexpr int kScrollLimit = 1'000'000'000;

    // The map's width and height in pixels at zoom 1 (equal: the map is a square).
    int width = 0;
    int height = 0;
    int zoom = kMinZoom;
    int scrollX = 0;
    int scrollY = 0;

    // The screen point of a map position (x, 0, z): (scroll x + width × x × zoom, scroll y +
    // height × z × zoom), computed in double precision.
    glm::vec2 ScreenOf(const glm::vec3& mapPosition) const;
    // The screen point of a map point (x, y), the products and sums in single precision.
    glm::vec2 ScreenOfPoint(const glm::vec2& mapPoint) const;
    // Changes the zoom to the new one (held within 1 to 3), keeping the map point under the
    // screen's centre under it up to the truncation toward zero of the new scroll position.
    void ZoomTo(int newZoom, int screenWidth, int screenHeight);
    // Moves the map by the pixels (held within the scroll limit).
    void ScrollBy(int dx, int dy);
};
