/*
 * A window that owns a TextBlock and keeps its size in step with it. Each piece that grows the
 * block's maxima resizes the window to the fitting size, and every resize is clamped to the
 * minimum text-window size. Drawing passes the window's screen position and size to the block.
 */
#include "overlay/text_window.h"

TextWindow::TextWindow(std::string_view name, const FontEntry* font, int textColour,
                       int backgroundColour, int frameColour)
    : TextWindow(name, WindowKind::Text, font, textColour, backgroundColour, frameColour) {
}

TextWindow::TextWindow(std::string_view name, WindowKind kind, const FontEntry* font,
                       int textColour, int backgroundColour, int frameColour)
    : OverlayWindow(name, kind), text_(font, textColour, frameColour) {
    // Goes through the clamping SetSize, so a new window starts at the minimum size rather than 0
    // × 0.
    SetSize(0, 0);
    SetBackgroundColour(backgroundColour);
}

void TextWindow::AddText(std::string_view text, bool newline, int colour, const FontEntry* font) {
    // Only a piece that grew the maxima resizes the window. Other pieces leave the size alone,
    // which is also why a cleared window keeps its old size.
    if (text_.Add(text, newline, colour, font)) {
        const WindowSize size = text_.FittingSize();
        SetSize(size.width, size.height);
    }
}

void TextWindow::SetSize(int width, int height) {
    const WindowSize size = text_.AtLeastMinimum(width, height, MinimumSizeKind::Text);
    OverlayWindow::SetSize(size.width, size.height);
}

TextWindow::TextWindow(std::string_view name, const TextWindow& original)
    : OverlayWindow(name, WindowKind::Text), text_(original.text_) {
    SetBackgroundColour(original.GetBackgroundColour());
    // The base constructor leaves the copy at (0, 0) with no owner or child; only the size and
    // visibility come from the original.
    CopySizeAndVisibility(original);
}

std::unique_ptr<OverlayWindow> TextWindow::Clone(std::string_view name) const {
    return std::unique_ptr<OverlayWindow>(new TextWindow(name, *this));
}

void TextWindow::DrawAs(bool) {
    Draw();
}

void TextWindow::Draw() {
    if (!IsVisible())
        return;
    DrawFrame();
    text_.DrawLines(GetX(), GetY());
}

void TextWindow::DrawFrame() const {
    text_.DrawFrame(GetX(), GetY(), CurrentWidth(), CurrentHeight(), GetBackgroundColour());
}
