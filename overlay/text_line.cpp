/*
 * Measures and places single pieces of text, and keeps them in an owning vector of unique pointers
 * that offers checked indexed access, deep copies and order-keeping removal by flags.
 */
#include "overlay/text_line.h"

#include "base/font_entry.h"

TextLine::TextLine(std::string_view text, int colour, const FontEntry* font)
    : text_(text), colour_(colour) {
    SetFont(font);
}

void TextLine::SetFont(const FontEntry* font) {
    font_ = font;
    // Measuring on each font change keeps the width and height in step with the font; the font
    // must not be null, since it is dereferenced here.
    font_->GetFont()->GetDimensions(text_, width_, height_);
}

std::unique_ptr<TextLine> TextLine::Clone() const {
    // Going through the constructor measures the copy anew in the same font.
    auto copy = std::make_unique<TextLine>(text_, colour_, font_);
    copy->SetPosition(x_, y_);
    return copy;
}

TextLine* TextLineArray::Get(int index) const {
    return index >= 0 && index < Count() ? lines_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TextLineArray::Remove(const std::vector<bool>& gone) {
    // Compacts in place: kept lines move forward over removed ones. Flags {false, true, false} on
    // A, B, C leave A, C, and lines past the end of the flag vector stay.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (i >= gone.size() || !gone[i])
            lines_[kept++] = std::move(lines_[i]);
    lines_.resize(kept);
}

void TextLineArray::AddCopiesOf(const TextLineArray& other) {
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Get(i)->Clone());
}
