/*
 * Holds the base window's state: moving a window moves its child, attaching follows the owner's
 * visibility, and deletion reports to the host.
 */
#include "overlay/overlay_window.h"

#include "overlay/overlay_host.h"
#include "overlay/window_owner.h"

OverlayWindow::OverlayWindow(std::string_view name, WindowKind kind)
    : NamedItem(name), kind_(kind) {
}

OverlayWindow::~OverlayWindow() {
    // Requires g_overlay to be set whenever any window is destroyed.
    g_overlay->ForgetWindow(this);
}

int OverlayWindow::GetWidth(bool) const {
    return width_;
}

int OverlayWindow::GetHeight(bool) const {
    return height_;
}

void OverlayWindow::AttachToObject(WindowOwner* owner) {
    owner_ = owner;
    if (!owner) {
        ownerKind_ = 0;
        return;
    }
    // On attach, the window hides or shows with its owner.
    hidden_ = !owner->IsVisible();
    ownerKind_ = owner->GetKind();
}

void OverlayWindow::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
    if (child_)
        child_->SetPosition(x + width_ + childOffsetX_, y + childOffsetY_);
}

void OverlayWindow::SetChild(OverlayWindow* child) {
    child_ = child;
    // The child takes this window's owner, and with it that owner's visibility.
    if (child)
        child->AttachToObject(owner_);
}

bool OverlayWindow::Contains(int x, int y) const {
    // Edges count as inside: a window at x 10, 100 wide, contains x 10 through 110.
    return x_ <= x && x <= x_ + width_ && y_ <= y && y <= y_ + height_;
}

void OverlayWindow::CopySizeAndVisibility(const OverlayWindow& from) {
    width_ = from.width_;
    height_ = from.height_;
    // The position is not copied.
    hidden_ = from.hidden_;
}
