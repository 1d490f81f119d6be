#pragma once

#include "overlay/overlay_host.h"
#include "overlay/text_line.h"

#include <string_view>

class FontEntry;

// The flowing text of the text and batch windows: pieces in their own colours and fonts placed
// left to right from a cursor, each new line under the lowest piece so far, the largest right and
// bottom edges that size the window, and the frame drawn around it. Positions are relative to the
// window's top left corner.
class TextBlock {
public:
    // Reads WINDOW_BORDER_SIZE; framed, cursor at (border, border), maxima 0, no lines.
    TextBlock(const FontEntry* font, int textColour, int frameColour);
    // The same fields with copies of the lines.
    TextBlock(const TextBlock& other);
    TextBlock& operator=(const TextBlock&) = delete;

    // Places a piece at the cursor (colour -1: the text colour; null font: the block's font),
    // then moves the cursor after it, or with newline to the left border under the lowest piece.
    // True when the piece pushed a maximum out: the window then takes the size of the maxima
    // plus the border.
    bool Add(std::string_view text, bool newline, int colour, const FontEntry* font);
    // The cursor to the left border under the lowest piece.
    void NewLine();
    // Deletes the lines; cursor (border, border), maxima 0.
    void Clear();
    // The size at least the minimum of that kind of window (g_overlay's, plus twice the border).
    WindowSize AtLeastMinimum(int width, int height, MinimumSizeKind kind) const;
    // The size of the maxima plus the border.
    WindowSize FittingSize() const { return {maxRight_ + border_, maxBottom_ + border_}; }

    // With the frame on, a box of the window's size in the background colour framed on its edges
    // (the right and bottom frame one pixel outside the box).
    void DrawFrame(int x, int y, int width, int height, int background) const;
    // Every line in its colour and font, relative to (x, y).
    void DrawLines(int x, int y) const;

    void SetFramed(bool framed) { framed_ = framed; }
    void SetFrameColour(int colour) { frameColour_ = colour; }
    bool IsFramed() const { return framed_; }
    int GetBorder() const { return border_; }
    int GetTextColour() const { return textColour_; }
    int GetFrameColour() const { return frameColour_; }
    const FontEntry* GetFont() const { return font_; }
    const TextLineArray& GetLines() const { return lines_; }
    int GetCursorX() const { return cursorX_; }
    int GetCursorY() const { return cursorY_; }
    int GetMaxRight() const { return maxRight_; }
    int GetMaxBottom() const { return maxBottom_; }

private:
    int border_;
    int textColour_;
    int frameColour_;
    const FontEntry* font_;
    TextLineArray lines_;
    bool framed_ = true;
    int cursorX_;
    int cursorY_;
    int maxRight_ = 0;
    int maxBottom_ = 0;
};
