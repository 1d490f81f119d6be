#pragma once

#include "base/named_list.h"
#include "engine/font.h"

#include <memory>
#include <string_view>

// A font of the application's font cache, under its cache name.
class FontEntry : public NamedItem {
public:
    FontEntry(std::string_view name, std::shared_ptr<engine::Font> font)
        : NamedItem(name), font_(std::move(font)) {}

    const std::shared_ptr<engine::Font>& GetFont() const { return font_; }
    // Width in pixels of the text in this font.
    int TextWidth(std::string_view text) const { return font_->GetTextWidth(text); }

private:
    std::shared_ptr<engine::Font> font_;
};

class FontList : public NamedListOf<FontEntry> {};
