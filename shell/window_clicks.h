#pragma once

class OverlayWindow;

// A left click on the window that the hit test found under the mouse (or null): on an agent row
// of an expanded agents window it selects that agent, or deselects it when it is selected (which
// sends the selection message); with requestLines, on a line of a request list it does the same
// for that line. True when the click changed a selection and goes no further; false for any
// other window or point, when the click goes on to the scene.
bool ToggleSelectionAt(OverlayWindow* window, int x, int y, bool requestLines);
