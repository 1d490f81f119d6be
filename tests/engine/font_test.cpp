/*
 * Loads a font through FontServer at size 10 and checks its metrics. A string's width is the sum
 * of its glyphs' advances, and its height is the one line height whatever the letters. Each
 * glyph's picture fits within the ascent, within the line below it and inside the atlas. A missing
 * path, a file that is not a font or a zero size gives no font, and each load has its own id.
 */
#include "engine/font.h"

#include <gtest/gtest.h>

namespace {

// A system font file; without it installed, the ASSERT_TRUE(font) checks fail.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Font, DimensionsAreStableSumsOfAdvancesWithOneLineHeight) {
    engine::FontServer server;
    const auto font = server.LoadFont(kFontFile, 10);
    ASSERT_TRUE(font);
    int w = 0, h = 0;
    font->GetDimensions("Hello", w, h);
    int sum = 0;
    for (char c : std::string("Hello"))
        sum += font->GetGlyph(static_cast<unsigned char>(c)).advance;
    EXPECT_EQ(w, sum);
    EXPECT_GT(w, 15);
    EXPECT_LT(w, 50);
    EXPECT_EQ(h, font->GetLineHeight());
    EXPECT_GE(h, 10);
    EXPECT_LE(h, 16);
    int w2 = 0, h2 = 0;
    font->GetDimensions("g|", w2, h2);
    EXPECT_EQ(h2, h); // one line height whatever the letters
    EXPECT_EQ(font->GetTextWidth("HelloHello"), 2 * w);
    EXPECT_EQ(font->GetTextWidth(""), 0);
    // Any bytes measure; control bytes have no width.
    EXPECT_EQ(font->GetTextWidth(std::string("\x01\x7f\x85", 3)), 0);
    // A lone byte above 0x7f measures as a glyph of its own rather than being refused.
    EXPECT_GT(font->GetTextWidth("\xe9"), 0);
}

TEST(Font, GlyphPicturesStayInsideTheLine) {
    engine::FontServer server;
    const auto font = server.LoadFont(kFontFile, 10);
    ASSERT_TRUE(font);
    for (int c = 'A'; c <= 'z'; ++c) {
        const auto& g = font->GetGlyph(static_cast<unsigned char>(c));
        EXPECT_LE(g.top, font->GetAscent()) << char(c);
        // height - top is the part of the glyph below the baseline, which must fit in the line
        // below the ascent.
        EXPECT_LE(g.height - g.top, font->GetLineHeight() - font->GetAscent()) << char(c);
        EXPECT_LE(g.atlasX + g.width, font->GetAtlasWidth());
        EXPECT_LE(g.atlasY + g.height, font->GetAtlasHeight());
    }
}

TEST(Font, MissingOrBadFilesGiveNothing) {
    engine::FontServer server;
    EXPECT_FALSE(server.LoadFont("no/such/font.ttf", 10));
    EXPECT_FALSE(server.LoadFont("/etc/hostname", 10));
    EXPECT_FALSE(server.LoadFont(kFontFile, 0));
    // Two loads of the same file at the same size are separate fonts with different ids.
    EXPECT_NE(server.LoadFont(kFontFile, 10)->GetId(), server.LoadFont(kFontFile, 10)->GetId());
}

} // namespace
