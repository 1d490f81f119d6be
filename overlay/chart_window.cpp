/*
 * Implements a chart window: a framed box with a title line at the top, a separator under it, and
 * rows drawn by DrawRows below. UpdatePosition places the box's bottom edge centred on the owner's
 * window anchor. DrawLeader asks the owner for the leader line in the frame colour. ScaledLength
 * turns a 0 to 255 value into a bar length in pixels. Close flags the window and asks the owner to
 * remove the chart by the window's name.
 */
#include "overlay/chart_window.h"

#include "base/config_size.h"
#include "base/drawing_services.h"
#include "base/globals.h"
#include "base/screen_coordinate.h"
#include "overlay/window_owner.h"

#include <algorithm>
#include <cmath>

ChartWindow::ChartWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                         int textColour, int backgroundColour, int frameColour,
                         const char* thicknessKey, const char* lengthKey)
    : OverlayWindow(name, WindowKind::Chart),
      title_(std::make_unique<TextLine>(name, textColour, font)), font_(font),
      frameColour_(frameColour), border_(ReadConfigSize("WINDOW_BORDER_SIZE")),
      thickness_(ReadConfigSize(thicknessKey)), fullLength_(ReadConfigSize(lengthKey)),
      darkGrey_(g_drawing->FindRGB(55, 55, 55)) {
    AttachToObject(owner);
    SetBackgroundColour(backgroundColour);
    // The title sits one pixel inside the border, measured from the window's top left corner.
    title_->SetPosition(border_ + 1, border_ + 1);
}

ChartWindow::ChartWindow(std::string_view name, const ChartWindow& original)
    : OverlayWindow(name, WindowKind::Chart), title_(original.title_->Clone()),
      font_(original.font_), frameColour_(original.frameColour_), border_(original.border_),
      thickness_(original.thickness_), fullLength_(original.fullLength_),
      darkGrey_(original.darkGrey_) {
    AttachToObject(original.GetOwner());
    SetBackgroundColour(original.GetBackgroundColour());
    // A clone keeps the original's size and screen position.
    SetSize(original.CurrentWidth(), original.CurrentHeight());
    SetPosition(original.GetX(), original.GetY());
}

int ChartWindow::ScaledLength(int value, int fullLength) {
    // Values outside 0 to 255 are clamped first, so 300 gives the full length and -5 gives 0.
    const double share = std::clamp(value, 0, 255) / 255.0;
    // Rounds half up. For value 128 and a full length of 200, the result is 128 / 255 × 200 ≈
    // 100.39, which gives 100.
    return static_cast<int>(std::floor(share * fullLength + 0.5));
}

void ChartWindow::UpdatePosition() {
    WindowOwner* owner = GetOwner();
    // Without an owner the window keeps its position and visibility.
    if (!owner)
        return;
    const std::optional<glm::vec2> anchor = owner->WindowAnchorOnScreen();
    // A missing anchor hides the window where it stands; a later anchor shows it again only while
    // the owner is visible.
    if (!anchor) {
        Hide();
        return;
    }
    SetPosition(ScreenCoordinate(anchor->x - CurrentWidth() / 2),
                ScreenCoordinate(anchor->y - CurrentHeight()));
    if (owner->IsVisible())
        Show();
}

void ChartWindow::DrawLeader() {
    if (IsVisible() && GetOwner())
        GetOwner()->DrawLeaderLine(frameColour_);
}

void ChartWindow::Close() {
    closed_ = true;
    if (WindowOwner* owner = GetOwner())
        owner->RemoveChart(GetName());
}

// Charts have a single form, so the expanded flag is ignored.
void ChartWindow::DrawAs(bool) {
    Draw();
}

void ChartWindow::Draw() {
    if (!IsVisible())
        return;
    const int x = GetX(), y = GetY(), w = CurrentWidth(), h = CurrentHeight();
    g_drawing->DrawBox(x, y, w, h, GetBackgroundColour());
    g_drawing->DrawLine(x, y, x + w, y, frameColour_);
    g_drawing->DrawLine(x, y + h, x + w, y + h, frameColour_);
    g_drawing->DrawLine(x, y, x, y + h, frameColour_);
    g_drawing->DrawLine(x + w, y, x + w, y + h, frameColour_);
    // The separator lies below the title, its top border plus one pixel and a bottom border. With
    // a border of 2 and a title 12 high, it sits at y + 17.
    const int separator = y + 2 * border_ + 1 + title_->GetHeight();
    g_drawing->DrawLine(x, separator, x + w, separator, frameColour_);
    g_drawing->DrawText(title_->GetText(), title_->GetFont(), x + title_->GetX(),
                        y + title_->GetY(), title_->GetColour());
    DrawRows(x, y);
}
