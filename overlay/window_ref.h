#pragma once

#include "base/named_list.h"

#include <string_view>

class OverlayWindow;
class WindowOwner;

// An entry of a window list: the window's name as it was when the reference was made, and the
// window, which the reference does not own.
class WindowRef : public NamedItem {
public:
    explicit WindowRef(OverlayWindow* window);

    OverlayWindow* GetWindow() const { return window_; }

private:
    OverlayWindow* window_;
};

// A list through which the application finds windows. It owns its references and never the
// windows: removing a reference or clearing the list leaves the windows alive.
class WindowRefList : public NamedListOf<WindowRef> {
public:
    // Appends a new reference to the window.
    void AddWindow(OverlayWindow* window) { Add(new WindowRef(window)); }
    // Removes the reference to that very window, whatever its name; false when there is none.
    bool RemoveRefTo(const OverlayWindow* window);
    // Removes the first reference of that name whose window belongs to the owner; false, and
    // the list unchanged, when there is none.
    bool RemoveWindow(std::string_view name, const WindowOwner* owner);
    // Moves the last reference whose window is hovered to the head; count and cursor kept.
    void MoveHoveredToFront();
};

// Destroys every window of a list of batch windows, an owned one through its owner's
// DestroyBatchWindow, a free one directly (the next reference taken before each), then empties
// the list.
void DestroyBatchWindows(WindowRefList& batchWindows);
