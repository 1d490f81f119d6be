/*
 * Draws ASCII text into rasters through FreeType, with the library and face kept behind a private
 * struct that this type owns. The constructor opens the font once. Each DrawCentred call sets the
 * pixel size and makes two passes over the text. The first measures the ink box of every
 * renderable glyph with the pen starting at the origin; the second renders the glyphs again,
 * offset so the box's middle lands on the requested point, and blends each pixel's coverage into
 * the picture.
 */
#include "tools/makedata/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

struct Lettering::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

Lettering::Lettering(const std::string& fontFile) : face_(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face_->library) != 0 ||
        FT_New_Face(face_->library, fontFile.c_str(), 0, &face_->face) != 0)
        throw std::runtime_error("cannot open font " + fontFile);
}

// The face is released before the library that created it, and each is released only if it was
// opened.
Lettering::~Lettering() {
    if (face_->face)
        FT_Done_Face(face_->face);
    if (face_->library)
        FT_Done_FreeType(face_->library);
}

void Lettering::DrawCentred(Raster& picture, const std::string& text, int pixelSize, double cx,
                            double cy, Rgba colour) const {
    FT_Face face = face_->face;
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    // First pass: the ink box of the whole text with the pen starting at (0, 0) on the baseline.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    // Glyph advances are in 26.6 fixed point (1/64 pixel), so the pen is kept in those units and
    // shifted right by 6 for whole pixels.
    long pen = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const int x0 = static_cast<int>(pen >> 6) + g->bitmap_left;
        // bitmap_top counts upward from the baseline while picture rows grow downward, hence the
        // negation.
        const int y0 = -g->bitmap_top;
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x0 + static_cast<int>(g->bitmap.width));
        bottom = std::max(bottom, y0 + static_cast<int>(g->bitmap.rows));
        pen += g->advance.x;
    }
    // If the text is empty or no character could be loaded, left is still INT_MAX and nothing is
    // drawn.
    if (left > right)
        return;
    // For example, an ink box of left 1, right 41, top −15 and bottom 4, centred at (100, 50),
    // gives an origin of 100 − 21 = 79 and lround(50 + 5.5) = 56.
    const int originX = static_cast<int>(std::lround(cx - (left + right) / 2.0));
    const int originY = static_cast<int>(std::lround(cy - (top + bottom) / 2.0));
    pen = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const int x0 = originX + static_cast<int>(pen >> 6) + g->bitmap_left;
        const int y0 = originY - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // pitch is the byte stride of one bitmap row, and the 0–255 coverage becomes a
                // blend weight from 0 to 1.
                const unsigned char cover = g->bitmap.buffer[row * g->bitmap.pitch + col];
                picture.Blend(x0 + static_cast<int>(col), y0 + static_cast<int>(row), colour,
                              cover / 255.0);
            }
        pen += g->advance.x;
    }
}
