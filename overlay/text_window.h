#pragma once

#include "overlay/overlay_window.h"
#include "overlay/text_block.h"

#include <memory>
#include <string_view>

class FontEntry;

// A framed block of flowing text (the 3D program's help bar and tooltips). It belongs to no
// object. Its size follows its text, never below the minimum of the text windows (WINDOW_MIN_WIDTH
// and WINDOW_MIN_HEIGHT plus twice the border); clearing the text keeps the size until the next
// piece.
class TextWindow : public OverlayWindow {
public:
    // Reads WINDOW_BORDER_SIZE; visible, of the minimum size, framed, no text. The font is never
    // null.
    TextWindow(std::string_view name, const FontEntry* font, int textColour, int backgroundColour,
               int frameColour);

    // Adds a piece of text after the previous one, or with newline the next piece starts at the
    // left border under the lowest piece so far. Colour -1: the window's text colour; null font:
    // the window's font. A piece that reaches past the text so far resizes the window to it.
    void AddText(std::string_view text, bool newline, int colour = -1,
                 const FontEntry* font = nullptr);
    // The next piece starts at the left border under the lowest piece so far.
    void NewLine() { text_.NewLine(); }
    // Deletes the text; the size stays until the next piece.
    void Clear() { text_.Clear(); }
    // The size, at least the minimum.
    void SetSize(int width, int height);
    void SetFramed(bool framed) { text_.SetFramed(framed); }
    void SetFrameColour(int colour) { text_.SetFrameColour(colour); }

    // A text window (whatever this one's class) with copies of the lines, the size, the frame
    // flag, the visibility, the cursor and the maxima, at (0, 0).
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;
    // As Draw, whatever the form.
    void DrawAs(bool expanded) override;
    // Nothing while hidden; else the frame when framed, then the lines. The child is not drawn.
    void Draw() override;

    int GetLineCount() const { return text_.GetLines().Count(); }
    // The line at the index, or null.
    const TextLine* GetLine(int index) const { return text_.GetLines().Get(index); }
    const TextBlock& GetText() const { return text_; }

protected:
    TextWindow(std::string_view name, WindowKind kind, const FontEntry* font, int textColour,
               int backgroundColour, int frameColour);

    void DrawFrame() const;

private:
    // A plain text window that looks like the original.
    TextWindow(std::string_view name, const TextWindow& original);

    TextBlock text_;
};
