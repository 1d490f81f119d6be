#pragma once

#include "shell/window_toggles.h"

class OverlayHost;
class OverlayWindow;

// The window under the screen point (pixels, y downward) among the lists that the toggles show,
// searched in the order vehicle agents windows (each one, else its child), town agents windows
// (each one, else its child), chart windows, batch windows; the last window found wins, which is
// the one drawn on top. Hidden flags are not consulted. Null when no window holds the point.
OverlayWindow* WindowAt(OverlayHost& host, const WindowToggles& toggles, int x, int y);
