#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

class OverlayWindow;
class WindowRefList;

// The application's four lists through which it finds the windows of its objects.
enum class WindowListKind {
    VehicleAgents,
    TownAgents,
    Charts,
    Batches,
};

// The window classes that share one pair of minimum sizes.
enum class MinimumSizeKind {
    // Text windows and request lists.
    Text,
    Batch,
    Columns,
};

// A size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
};

// What the overlay windows need of the application that shows them: the peer that selections go
// to, its window lists and per-run sizes, and the screen points of places that no object owns.
// The application provides it; tests provide a small stand-in. The one instance registers itself
// as g_overlay for as long as it exists.
class OverlayHost {
public:
    OverlayHost();
    OverlayHost(const OverlayHost&) = delete;
    OverlayHost& operator=(const OverlayHost&) = delete;
    virtual ~OverlayHost();

    // Sends one whole frame (header included) to the simulation when a peer is connected; a
    // frame that cannot be sent is lost without a word.
    virtual void SendToPeer(const std::vector<std::uint8_t>& frame) = 0;
    // Destroys every batch window of the batch list, with or without owner (an owned one through
    // its owner), and empties the list.
    virtual void ClearBatchWindows() = 0;
    // One of the application's window lists; it holds references, never the windows.
    virtual WindowRefList& WindowList(WindowListKind list) = 0;
    // WINDOW_MIN_WIDTH and WINDOW_MIN_HEIGHT (sizes of 0 to 4096, ReadConfigSize) as the windows
    // of that kind use them, each pair read at its first call in the application's life and
    // kept; the windows add twice their border.
    virtual WindowSize MinimumSize(MinimumSizeKind kind) = 0;
    // Called by every window as it is deleted, so that nothing keeps pointing at it.
    virtual void ForgetWindow(const OverlayWindow* window) = 0;
    // The screen point (pixels, y downward) of a place that no object owns: a world point in the
    // 3D program, a map position (fractions in x and y) in the 2D one; nothing while the place
    // lies behind the camera.
    virtual std::optional<glm::vec2> PointOnScreen(const glm::vec3& point) const = 0;
    // The distance in world units from the camera to the world point.
    virtual float DistanceFromCamera(const glm::vec3& point) const = 0;
};

extern OverlayHost* g_overlay;
