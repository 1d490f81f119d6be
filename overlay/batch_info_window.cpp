/*
 * Implements the batch window, a text window with an arrow under it pointing at its owner's batch
 * anchor or at a free world point. The TextBlock holds the lines, frame and colours, and each size
 * request passes through SetSize, which raises it to the batch minimum. UpdatePosition must run
 * before drawing to place the window above its point. Draw adds the arrow under the window, while
 * DrawAs leaves it out.
 */
#include "overlay/batch_info_window.h"

#include "base/app_config.h"
#include "base/drawing_services.h"
#include "base/globals.h"
#include "base/screen_coordinate.h"
#include "base/sprite_entry.h"
#include "overlay/window_owner.h"

#include <glm/geometric.hpp>

BatchInfoWindow::BatchInfoWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                                 int textColour, int backgroundColour, int frameColour)
    : OverlayWindow(name, WindowKind::BatchInfo), text_(font, textColour, frameColour),
      arrow_(g_drawing->LoadSprite("SPRITE_BATCH_ARROW", g_config->Get("SPRITE_BATCH_ARROW"))) {
    AttachToObject(owner);
    // Goes through this class's SetSize, so the new window starts at the batch minimum size rather
    // than at 0 by 0.
    SetSize(0, 0);
    SetBackgroundColour(backgroundColour);
}

BatchInfoWindow::BatchInfoWindow(std::string_view name, const BatchInfoWindow& original)
    : OverlayWindow(name, WindowKind::BatchInfo), text_(original.text_), closed_(original.closed_),
      worldPoint_(original.worldPoint_), arrow_(original.arrow_) {
    AttachToObject(original.GetOwner());
    SetBackgroundColour(original.GetBackgroundColour());
    CopySizeAndVisibility(original);
}

void BatchInfoWindow::AddText(std::string_view text, bool newline, int colour,
                              const FontEntry* font) {
    // The window is resized only when Add reports true; the new size is the text's fitting size,
    // raised to the minimum by SetSize.
    if (text_.Add(text, newline, colour, font)) {
        const WindowSize size = text_.FittingSize();
        SetSize(size.width, size.height);
    }
}

void BatchInfoWindow::SetSize(int width, int height) {
    const WindowSize size = text_.AtLeastMinimum(width, height, MinimumSizeKind::Batch);
    OverlayWindow::SetSize(size.width, size.height);
}

void BatchInfoWindow::UpdatePosition() {
    WindowOwner* owner = GetOwner();
    // An empty result means the point cannot be put on screen, such as when it is behind the
    // camera.
    const std::optional<glm::vec2> point =
        owner ? owner->BatchAnchorOnScreen() : g_overlay->PointOnScreen(worldPoint_);
    if (!point) {
        Hide();
        return;
    }
    // Centred horizontally, with the bottom edge one arrow height above the point. For a point
    // (400, 300), a 100 by 40 window and a 12-pixel arrow, the window goes to (350, 248) and the
    // arrow fills y 288 to 300.
    SetPosition(ScreenCoordinate(point->x - CurrentWidth() / 2),
                ScreenCoordinate(point->y - CurrentHeight() - arrow_->GetHeight()));
    // A window without an owner is always shown again here.
    if (!owner || owner->IsVisible())
        Show();
}

float BatchInfoWindow::CameraDistance() const {
    return g_overlay->DistanceFromCamera(worldPoint_);
}

void BatchInfoWindow::Close() {
    closed_ = true;
    if (WindowOwner* owner = GetOwner())
        owner->DestroyBatchWindow();
}

std::unique_ptr<OverlayWindow> BatchInfoWindow::Clone(std::string_view name) const {
    return std::unique_ptr<OverlayWindow>(new BatchInfoWindow(name, *this));
}

void BatchInfoWindow::DrawAs(bool) {
    if (IsVisible())
        DrawWindow();
}

void BatchInfoWindow::Draw() {
    if (!IsVisible())
        return;
    // The arrow hangs from the window's bottom edge, centred on it.
    g_drawing->DrawSprite(arrow_, GetX() + CurrentWidth() / 2 - arrow_->GetWidth() / 2,
                          GetY() + CurrentHeight());
    DrawWindow();
}

void BatchInfoWindow::DrawWindow() const {
    text_.DrawFrame(GetX(), GetY(), CurrentWidth(), CurrentHeight(), GetBackgroundColour());
    text_.DrawLines(GetX(), GetY());
}
