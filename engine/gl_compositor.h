#pragma once

// Internal to the engine: the OpenGL driver's 2D compositor. It collects the canvas's drawing as
// triangles in call order and sends them to GL in as few draw calls as the order allows (a batch
// ends only where the texture changes). Glyphs and small sprites share the pages of its atlas,
// so text and sprites in any order mostly make one batch.

#include "engine/gl_atlas.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

class GLCompositor {
public:
    // Needs the GL context current; false when the shaders cannot be built.
    bool Init(int width, int height);
    // Frees every GL object; the context must still be current.
    void Release();

    void Clear(int colour);
    void Line(float x1, float y1, float x2, float y2, int colour);
    void Box(long long x, long long y, long long width, long long height, int colour);
    void Text(const Font& font, int x, int y, int colour, std::string_view text);
    // The picture of width x height texels at the region, 1:1 with its top-left corner at (x, y).
    void Texture(const AtlasRegion& region, int x, int y, int width, int height);
    // Where the driver's pictures (sprites) are kept.
    GLAtlas& GetAtlas() { return atlas_; }
    // Draws what is collected; afterwards GL may be used freely (the next flush sets every state
    // the compositor needs).
    void Flush();
    // The renderer's culling setting, restored after every flush (2D quads are never culled).
    void SetCullFaces(bool on) { cullFaces_ = on; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float mode; // 0 solid, 1 RGBA texture, 2 coverage texture (glyphs)
    };

    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              int colour, float mode);
    void Corner(float x, float y, float u, float v, int colour, float mode);
    void UseTexture(GLuint texture);
    // Where the font's glyph atlas lies, put there at the font's first text.
    const AtlasRegion& FontAtlas(const Font& font);

    int width_ = 0;
    int height_ = 0;
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLint screenUniform_ = -1;
    GLuint batchTexture_ = 0;
    bool cullFaces_ = false;
    std::vector<Vertex> vertices_;
    GLAtlas atlas_;
    // By font id.
    std::unordered_map<std::uint64_t, AtlasRegion> fonts_;
};

} // namespace engine
