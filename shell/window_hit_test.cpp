/*
 * Finds the overlay window under a screen point by walking each shown window list in a fixed
 * order. LastHit threads the running result through one list, replacing it on each window that
 * holds the point and handing it back unchanged when none does, so a match in a later list or
 * later in a list replaces any earlier one. Charts and batch windows are tested without their
 * children.
 */
#include "shell/window_hit_test.h"

#include "overlay/overlay_host.h"
#include "overlay/overlay_window.h"
#include "overlay/window_ref.h"

namespace {

// The last window of the list that holds the point, or when a window does not, its child;
// result when none does.
OverlayWindow* LastHit(WindowRefList& list, bool withChildren, int x, int y,
                       OverlayWindow* result) {
    for (WindowRef* ref = list.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref)) {
        OverlayWindow* window = ref->GetWindow();
        // A window that holds the point is taken over its child; the child is only tried when its
        // parent misses, so a point inside both counts as the parent.
        if (window->Contains(x, y))
            result = window;
        else if (withChildren && window->GetChild() != nullptr &&
                 window->GetChild()->Contains(x, y))
            result = window->GetChild();
    }
    return result;
}

} // namespace

OverlayWindow* WindowAt(OverlayHost& host, const WindowToggles& toggles, int x, int y) {
    OverlayWindow* result = nullptr;
    if (toggles.vehicleInfos)
        result = LastHit(host.WindowList(WindowListKind::VehicleAgents), true, x, y, result);
    if (toggles.townInfos)
        result = LastHit(host.WindowList(WindowListKind::TownAgents), true, x, y, result);
    if (toggles.charts)
        result = LastHit(host.WindowList(WindowListKind::Charts), false, x, y, result);
    if (toggles.batches)
        result = LastHit(host.WindowList(WindowListKind::Batches), false, x, y, result);
    return result;
}
