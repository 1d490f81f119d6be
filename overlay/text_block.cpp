/*
 * Lays out text pieces like a typewriter. Each piece is measured and placed at the cursor, the
 * running maxima of the right and bottom edges grow to cover it, and the cursor moves right or to
 * a new row under the lowest piece. The owning window sizes itself from the maxima through
 * FittingSize, clamps that with AtLeastMinimum, and draws with DrawFrame and DrawLines at its own
 * screen position.
 */
#include "overlay/text_block.h"

#include "base/config_size.h"
#include "base/drawing_services.h"
#include "base/globals.h"

#include <algorithm>

TextBlock::TextBlock(const FontEntry* font, int textColour, int frameColour)
    : border_(ReadConfigSize("WINDOW_BORDER_SIZE")), textColour_(textColour),
      frameColour_(frameColour), font_(font), cursorX_(border_), cursorY_(border_) {
}

TextBlock::TextBlock(const TextBlock& other)
    : border_(other.border_), textColour_(other.textColour_), frameColour_(other.frameColour_),
      font_(other.font_), framed_(other.framed_), cursorX_(other.cursorX_),
      cursorY_(other.cursorY_), maxRight_(other.maxRight_), maxBottom_(other.maxBottom_) {
    // The lines are cloned because each array owns and deletes its own lines.
    lines_.AddCopiesOf(other.lines_);
}

bool TextBlock::Add(std::string_view text, bool newline, int colour, const FontEntry* font) {
    auto line =
        std::make_unique<TextLine>(text, colour == -1 ? textColour_ : colour, font ? font : font_);
    line->SetPosition(cursorX_, cursorY_);
    const int right = cursorX_ + line->GetWidth();
    const int bottom = cursorY_ + line->GetHeight();
    // Compared before the maxima are updated. Example: maxRight 120 and a piece 30 wide at cursor
    // 100 give right 130, so grown is true and maxRight becomes 130.
    const bool grown = right > maxRight_ || bottom > maxBottom_;
    maxRight_ = std::max(maxRight_, right);
    maxBottom_ = std::max(maxBottom_, bottom);
    // The new row is taken after the maxima include this piece, so the next row starts under it.
    if (newline)
        NewLine();
    else
        cursorX_ = right;
    lines_.Add(std::move(line));
    return grown;
}

void TextBlock::NewLine() {
    cursorX_ = border_;
    // The next row starts below the lowest piece so far, not just below the current row, so pieces
    // of different heights cannot overlap earlier rows.
    cursorY_ = maxBottom_;
}

void TextBlock::Clear() {
    lines_.Clear();
    cursorX_ = cursorY_ = border_;
    // With the maxima back at 0, a following piece with any extent reports growth and resizes the
    // window; until then the old size stays.
    maxRight_ = maxBottom_ = 0;
}

WindowSize TextBlock::AtLeastMinimum(int width, int height, MinimumSizeKind kind) const {
    const WindowSize minimum = g_overlay->MinimumSize(kind);
    // The minimum covers the text area, so twice the border is added: a minimum of 100 × 20 with
    // border 4 gives at least 108 × 28.
    return {std::max(width, minimum.width + 2 * border_),
            std::max(height, minimum.height + 2 * border_)};
}

void TextBlock::DrawFrame(int x, int y, int width, int height, int background) const {
    if (!framed_)
        return;
    g_drawing->DrawBox(x, y, width, height, background);
    // The edges run to x + width and y + height, one pixel beyond the box that DrawBox fills.
    g_drawing->DrawLine(x, y, x + width, y, frameColour_);
    g_drawing->DrawLine(x, y + height, x + width, y + height, frameColour_);
    g_drawing->DrawLine(x, y, x, y + height, frameColour_);
    g_drawing->DrawLine(x + width, y, x + width, y + height, frameColour_);
}

void TextBlock::DrawLines(int x, int y) const {
    for (int i = 0; i < lines_.Count(); ++i) {
        const TextLine* line = lines_.Get(i);
        g_drawing->DrawText(line->GetText(), line->GetFont(), x + line->GetX(), y + line->GetY(),
                            line->GetColour());
    }
}
