#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where one character's picture lies in its font's glyph atlas and how it stands on the baseline.
struct Glyph {
    int atlasX = 0;
    int atlasY = 0;
    int width = 0;
    int height = 0;
    int left = 0;    // from the pen position to the picture's left edge
    int top = 0;     // from the baseline up to the picture's top edge
    int advance = 0; // pen movement in whole pixels
};

// A TrueType font rendered at one pixel size. Texts are byte strings, each byte one character of
// ISO 8859-1, so every text has stable dimensions whatever its bytes are. Immutable once loaded.
class Font {
public:
    // The text's width (the sum of its characters' advances) and height (the line height), in
    // pixels, exactly as the canvas writes it.
    void GetDimensions(std::string_view text, int& width, int& height) const;
    int GetTextWidth(std::string_view text) const;
    // One constant line height for every text of this font; a text's top is its ascent above the
    // baseline.
    int GetLineHeight() const { return lineHeight_; }
    int GetAscent() const { return ascent_; }
    int GetSize() const { return size_; }

    const Glyph& GetGlyph(unsigned char c) const { return glyphs_[c]; }
    // The glyph atlas: one coverage byte per pixel, rows top to bottom.
    const std::vector<std::uint8_t>& GetAtlas() const { return atlas_; }
    int GetAtlasWidth() const { return atlasWidth_; }
    int GetAtlasHeight() const { return atlasHeight_; }
    // Unique among every font of the process; the video driver keys its atlas textures by it.
    std::uint64_t GetId() const { return id_; }

private:
    friend class FontServer;
    Font() = default;

    std::array<Glyph, 256> glyphs_{};
    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int size_ = 0;
    std::uint64_t id_ = 0;
};

// Loads TrueType fonts through FreeType.
class FontServer {
public:
    static constexpr const char* kInterface = "iFontServer";

    // The font in the file (relative to the working directory) at that pixel size, or null when
    // the file is missing or no font.
    std::shared_ptr<Font> LoadFont(const std::string& file, int size) const;
};

} // namespace engine
