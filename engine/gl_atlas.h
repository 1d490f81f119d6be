#pragma once

// Internal to the engine: the OpenGL driver's shared pages of small pictures (glyph atlases of the
// fonts, sprites), so that the 2D compositor draws text and sprites in call order from one
// texture and seldom has to end a batch. Every call needs the GL context current.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Where a picture lies: the texture and the texel of its top-left corner.
struct AtlasRegion {
    GLuint texture = 0;
    int x = 0;
    int y = 0;
    bool own = false; // a texture of its own, not a place on a page
};

class GLAtlas {
public:
    // Side of a page in texels; pictures up to kMaxPacked a side share pages.
    static constexpr int kPageSide = 1024;
    static constexpr int kMaxPacked = 512;

    GLAtlas();
    ~GLAtlas();
    GLAtlas(const GLAtlas&) = delete;
    GLAtlas& operator=(const GLAtlas&) = delete;

    // Puts the picture (width x height texels, 4 bytes each, rows top first, each at least 1)
    // into a page, or into a texture of its own when it is larger than kMaxPacked a side or no
    // page has room. Texels are fetched whole: nothing is filtered.
    AtlasRegion Place(int width, int height, const std::uint8_t* rgba);
    // Gives the picture's room on its page back for later pictures, or deletes its own texture.
    void Remove(const AtlasRegion& region, int width, int height);
    // Deletes every texture; regions handed out before are void.
    void Release();

private:
    struct Page;
    std::vector<std::unique_ptr<Page>> pages_;
};

} // namespace engine
