/*
 * Keeps the application's window references in a linked list that is walked with a trailing
 * previous pointer, so a found reference can be unlinked or moved to the head in one pass.
 * References are found by window identity or by name and owner, and removing one never deletes its
 * window; only DestroyBatchWindows deletes windows, an unowned one directly.
 */
#include "overlay/window_ref.h"

#include "overlay/overlay_window.h"
#include "overlay/window_owner.h"

WindowRef::WindowRef(OverlayWindow* window) : NamedItem(window->GetName()), window_(window) {
}

bool WindowRefList::RemoveRefTo(const OverlayWindow* window) {
    WindowRef* prev = nullptr;
    for (WindowRef* ref = Head(); ref; prev = ref, ref = NextOf(ref)) {
        if (ref->GetWindow() == window) {
            UnlinkAndDelete(prev, ref);
            return true;
        }
    }
    return false;
}

bool WindowRefList::RemoveWindow(std::string_view name, const WindowOwner* owner) {
    WindowRef* prev = nullptr;
    for (WindowRef* ref = Head(); ref; prev = ref, ref = NextOf(ref)) {
        if (ref->GetName() == name && ref->GetWindow()->GetOwner() == owner) {
            UnlinkAndDelete(prev, ref);
            return true;
        }
    }
    return false;
}

void WindowRefList::MoveHoveredToFront() {
    WindowRef* hovered = nullptr;
    WindowRef* hoveredPrev = nullptr;
    WindowRef* prev = nullptr;
    for (WindowRef* ref = Head(); ref; prev = ref, ref = NextOf(ref)) {
        // There is no break, so the last hovered reference in list order is the one moved.
        if (ref->GetWindow()->IsHovered()) {
            hovered = ref;
            hoveredPrev = prev;
        }
    }
    if (hovered)
        MoveToHead(hoveredPrev, hovered);
}

void DestroyBatchWindows(WindowRefList& batchWindows) {
    for (WindowRef* ref = batchWindows.Head(); ref;) {
        // Taken before the window is destroyed, because the owner's DestroyBatchWindow may remove
        // this very reference from the list.
        WindowRef* next = WindowRefList::NextOf(ref);
        OverlayWindow* window = ref->GetWindow();
        if (WindowOwner* owner = window->GetOwner()) {
            owner->DestroyBatchWindow();
        } else {
            batchWindows.Remove(ref);
            delete window;
        }
        ref = next;
    }
    // Drops any references the owners' destroy calls left in the list.
    batchWindows.Clear();
}
