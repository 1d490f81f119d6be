#pragma once

#include "base/named_list.h"
#include "engine/texture.h"

#include <memory>
#include <string_view>

// A sprite of the application's sprite cache: a pixmap of exactly its picture's size.
class SpriteEntry : public NamedItem {
public:
    SpriteEntry(std::string_view name, std::unique_ptr<engine::Pixmap> pixmap)
        : NamedItem(name), pixmap_(std::move(pixmap)), width_(pixmap_->Width()),
          height_(pixmap_->Height()) {}

    engine::Pixmap* GetPixmap() const { return pixmap_.get(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    std::unique_ptr<engine::Pixmap> pixmap_;
    int width_;
    int height_;
};

class SpriteList : public NamedListOf<SpriteEntry> {};
