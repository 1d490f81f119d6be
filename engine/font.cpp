/*
 * Renders a scalable font with FreeType at one pixel size. LoadFont opens its own FreeType library
 * and face for the call, both released by scope guards on return, and reads the ascent and line
 * height. It then packs the bitmap of each drawable ISO 8859-1 character into a single-channel
 * atlas 256 pixels wide that grows downward shelf by shelf. Measuring text afterwards only sums
 * the stored per-byte advances. Every loaded font takes a fresh id from a process-wide atomic
 * counter.
 */
#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

constexpr int kAtlasWidth = 256;
constexpr int kFirstChar = 32;

std::atomic<std::uint64_t> nextFontId{1};

struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }
    ~Library() {
        if (handle != nullptr)
            FT_Done_FreeType(handle);
    }
};

struct Face {
    FT_Face handle = nullptr;
    ~Face() {
        if (handle != nullptr)
            FT_Done_Face(handle);
    }
};

// Rounds 26.6 fixed point to whole pixels: 96 (1.5 px) gives (96 + 32) >> 6 = 2, and 80 gives 1.
int Pixels26(FT_Pos v) {
    return static_cast<int>((v + 32) >> 6);
}

} // namespace

void Font::GetDimensions(std::string_view text, int& width, int& height) const {
    width = GetTextWidth(text);
    height = lineHeight_;
}

int Font::GetTextWidth(std::string_view text) const {
    int width = 0;
    // Characters that were skipped or failed at load keep advance 0 and add nothing.
    for (const char c : text)
        width += glyphs_[static_cast<unsigned char>(c)].advance;
    return width;
}

std::shared_ptr<Font> FontServer::LoadFont(const std::string& file, int size) const {
    if (size < 1)
        return nullptr;
    Library library;
    // Declared after library so it is destroyed first, since the face belongs to that library.
    Face face;
    if (library.handle == nullptr ||
        FT_New_Face(library.handle, file.c_str(), 0, &face.handle) != 0 ||
        !FT_IS_SCALABLE(face.handle) || FT_Set_Pixel_Sizes(face.handle, 0, size) != 0)
        return nullptr;
    // Latin-1 bytes are the first 256 code points of Unicode.
    FT_Select_Charmap(face.handle, FT_ENCODING_UNICODE);

    std::shared_ptr<Font> font(new Font());
    font->size_ = size;
    font->ascent_ = Pixels26(face.handle->size->metrics.ascender);
    // The descender is negative: ascent 12 and descender -3 give line height 15.
    font->lineHeight_ = font->ascent_ - Pixels26(face.handle->size->metrics.descender);
    font->atlasWidth_ = kAtlasWidth;

    // Shelf packing, one pixel of space around every picture.
    int penX = 1, penY = 1, shelf = 0;
    for (int c = kFirstChar; c < 256; ++c) {
        if (c >= 127 && c < 160)
            continue; // control characters draw nothing
        if (FT_Load_Char(face.handle, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face.handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph& glyph = font->glyphs_[c];
        glyph.advance = Pixels26(slot->advance.x);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = std::min(static_cast<int>(bitmap.width), kAtlasWidth - 2);
        glyph.height = static_cast<int>(bitmap.rows);
        // Blank pictures such as the space, and bitmaps not in 8-bit gray, keep their advance but
        // take no atlas room.
        if (glyph.width == 0 || glyph.height == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            glyph.width = glyph.height = 0;
            continue;
        }
        // A picture that would pass the right edge together with its gap starts a new shelf one
        // gap row below the tallest picture of the current one. For example, a shelf 20 high at y
        // 1 moves the pen to y 22.
        if (penX + glyph.width + 1 > kAtlasWidth) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        glyph.atlasX = penX;
        glyph.atlasY = penY;
        const int needed = penY + glyph.height + 1;
        if (needed > font->atlasHeight_) {
            font->atlasHeight_ = needed;
            font->atlas_.resize(static_cast<size_t>(kAtlasWidth) * needed);
        }
        for (int row = 0; row < glyph.height; ++row) {
            const std::uint8_t* src =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(src, src + glyph.width,
                      font->atlas_.begin() + static_cast<std::ptrdiff_t>(penY + row) * kAtlasWidth +
                          penX);
        }
        penX += glyph.width + 1;
        shelf = std::max(shelf, glyph.height);
    }
    // With no picture at all the atlas is still one zeroed row, never empty.
    if (font->atlasHeight_ == 0) {
        font->atlasHeight_ = 1;
        font->atlas_.assign(kAtlasWidth, 0);
    }
    font->id_ = nextFontId.fetch_add(1);
    return font;
}

} // namespace engine
