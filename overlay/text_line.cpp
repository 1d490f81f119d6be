#include "overlay/text_line.h"

#include "base/font_entry.h"

TextLine::TextLine(std::string_view text, int colour, const FontEntry* font)
    : text_(text), colour_(colour) {
    SetFont(font);
}

void TextLine::SetFont(const FontEntry* font) {
    font_ = font;
    font_->GetFont()->GetDimensions(text_, width_, height_);
}

std::unique_ptr<TextLine> TextLine::Clone() const {
    auto copy = std::make_unique<TextLine>(text_, colour_, font_);
    copy->SetPosition(x_, y_);
    return copy;
}

TextLineArray::~TextLineArray() {
    Clear();
}

void TextLineArray::AddCopiesOf(const TextLineArray& other) {
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Get(i)->Clone());
}
