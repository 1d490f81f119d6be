/*
 * Collects the canvas's 2D drawing as triangles in vertices_ and sends them to GL with one draw
 * call per batch. Corner appends a vertex and Quad appends six, and the textured calls go through
 * UseTexture, which flushes when the batch's texture would change. Flush sets the GL state it
 * needs, draws, restores culling and starts an empty batch. A font's coverage atlas is placed in
 * the GLAtlas at its first drawn glyph and kept by font id.
 */
#include "engine/gl_compositor.h"

#include "engine/font.h"
#include "engine/gl_program.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Positions are pixels with y growing downwards: on an 800 x 600 screen, x 0 maps to -1, x 800
// maps to 1 and y 0 maps to the top. The mode is passed flat so that a whole triangle takes one
// branch of the fragment shader.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 3) in float mode;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColour;
flat out float vMode;
void main() {
    gl_Position = vec4(position.x * 2.0 / screen.x - 1.0, 1.0 - position.y * 2.0 / screen.y, 0.0, 1.0);
    vUv = uv;
    vColour = colour;
    vMode = mode;
}
)";

// Texture coordinates are in texels, so every pixel of a 1:1 quad fetches exactly one texel.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
flat in float vMode;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    if (vMode < 0.5) {
        fragment = vColour;
    } else {
        vec4 texel = texelFetch(picture, ivec2(floor(vUv)), 0);
        fragment = vMode < 1.5 ? texel * vColour : vec4(vColour.rgb, vColour.a * texel.r);
    }
}
)";

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double minX, double minY,
                 double maxX, double maxY) {
    // The segment is (x1, y1) + t·(dx, dy) with t in [0, 1]; t0..t1 is the part of that range
    // still inside.
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0.0, t1 = 1.0;
    // Each pair is one edge, with the point inside where p·t <= q; a negative p enters and raises
    // t0, a positive p leaves and lowers t1. For x1 = -10, x2 = 10, minX = -4: p = -20, q = -6, t
    // = 0.3, so x1 becomes -4.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - minX, maxX - x1, y1 - minY, maxY - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this edge: it is out when q is negative, otherwise this edge
        // sets no limit.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The start is copied because x1 and y1 are overwritten before the end is worked out from
    // them.
    const double sx = x1, sy = y1;
    x1 = sx + t0 * dx;
    y1 = sy + t0 * dy;
    x2 = sx + t1 * dx;
    y2 = sy + t1 * dy;
    return true;
}

} // namespace

// The size serves Flush's viewport and the window clipping of the drawing calls.
bool GLCompositor::Init(int width, int height) {
    width_ = width;
    height_ = height;
    program_ = BuildProgram(kVertexShader, kFragmentShader);
    if (program_ == 0)
        return false;
    screenUniform_ = glGetUniformLocation(program_, "screen");

    // The vertex array records the layout of Vertex; the locations match the shader's, and the
    // colour bytes arrive normalised to 0..1.
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    VertexAttribute(0, 2, GL_FLOAT, stride, offsetof(Vertex, x));
    VertexAttribute(1, 2, GL_FLOAT, stride, offsetof(Vertex, u));
    VertexAttribute(2, 4, GL_UNSIGNED_BYTE, stride, offsetof(Vertex, r));
    VertexAttribute(3, 1, GL_FLOAT, stride, offsetof(Vertex, mode));
    glBindVertexArray(0);
    return true;
}

// fonts_ is emptied so that a later FontAtlas places each font anew rather than returning a void
// region.
void GLCompositor::Release() {
    for (const auto& [id, region] : fonts_)
        if (region.own)
            glDeleteTextures(1, &region.texture);
    fonts_.clear();
    atlas_.Release();
    if (vbo_ != 0)
        glDeleteBuffers(1, &vbo_);
    if (vao_ != 0)
        glDeleteVertexArrays(1, &vao_);
    if (program_ != 0)
        glDeleteProgram(program_);
    vbo_ = vao_ = program_ = 0;
    vertices_.clear();
}

// The colour is packed as 0xRRGGBB: 0x336699 gives r 0x33, g 0x66 and b 0x99, and alpha is always
// 255.
void GLCompositor::Corner(float x, float y, float u, float v, int colour, float mode) {
    vertices_.push_back({x, y, u, v, static_cast<std::uint8_t>((colour >> 16) & 0xFF),
                         static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                         static_cast<std::uint8_t>(colour & 0xFF), 255, mode});
}

// Two triangles share the diagonal; their winding does not matter because Flush turns culling off.
void GLCompositor::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, int colour, float mode) {
    Corner(x0, y0, u0, v0, colour, mode);
    Corner(x1, y0, u1, v0, colour, mode);
    Corner(x1, y1, u1, v1, colour, mode);
    Corner(x0, y0, u0, v0, colour, mode);
    Corner(x1, y1, u1, v1, colour, mode);
    Corner(x0, y1, u0, v1, colour, mode);
}

// A batch texture of 0 means none is chosen yet, so solid vertices join whichever texture comes
// next, and a box followed by text needs no flush.
void GLCompositor::UseTexture(GLuint texture) {
    if (batchTexture_ != 0 && batchTexture_ != texture)
        Flush();
    batchTexture_ = texture;
}

void GLCompositor::Clear(int colour) {
    vertices_.clear();
    batchTexture_ = 0;
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                 (colour & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLCompositor::Line(float x1, float y1, float x2, float y2, int colour) {
    // Pixel centres lie at +0.5; clip generously around the window first so that far-away ends
    // cannot cost float precision.
    double ax = double(x1) + 0.5, ay = double(y1) + 0.5, bx = double(x2) + 0.5,
           by = double(y2) + 0.5;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return;
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    // At zero length one pixel is drawn at the floored point: (3.7, 2.2) gives Box(3, 2, 1, 1).
    if (length == 0.0) {
        Box(static_cast<long long>(std::floor(x1)), static_cast<long long>(std::floor(y1)), 1, 1,
            colour);
        return;
    }
    if (!ClipSegment(ax, ay, bx, by, -4.0, -4.0, width_ + 4.0, height_ + 4.0))
        return;
    // A one-pixel-wide quad along the segment, reaching half a pixel past both ends so that the
    // end pixels are covered.
    const double ux = dx / length * 0.5, uy = dy / length * 0.5;
    // For a line from (0, 0) to (10, 0): the ends are 0.5 and 10.5, u = (0.5, 0) and n = (0, 0.5),
    // so the quad spans x 0..11 and y 0..1 and covers pixels 0 to 10.
    const float p0x = float(ax - ux), p0y = float(ay - uy);
    const float p1x = float(bx + ux), p1y = float(by + uy);
    const float nx = float(-uy), ny = float(ux);
    Corner(p0x + nx, p0y + ny, 0, 0, colour, 0);
    Corner(p1x + nx, p1y + ny, 0, 0, colour, 0);
    Corner(p1x - nx, p1y - ny, 0, 0, colour, 0);
    Corner(p0x + nx, p0y + ny, 0, 0, colour, 0);
    Corner(p1x - nx, p1y - ny, 0, 0, colour, 0);
    Corner(p0x - nx, p0y - ny, 0, 0, colour, 0);
}

// Clipping is done in long long so that x + width does not overflow; Box(-5, 10, 20, 3) on an 800
// x 600 window covers x 0..15 and y 10..13.
void GLCompositor::Box(long long x, long long y, long long width, long long height, int colour) {
    if (width <= 0 || height <= 0)
        return;
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(x + width, static_cast<long long>(width_));
    const long long y1 = std::min(y + height, static_cast<long long>(height_));
    if (x0 >= x1 || y0 >= y1)
        return;
    Quad(float(x0), float(y0), float(x1), float(y1), 0, 0, 0, 0, colour, 0);
}

// The whole run is skipped when its baseline lies more than a line height beyond the top or the
// bottom of the window.
void GLCompositor::Text(const Font& font, int x, int y, int colour, std::string_view text) {
    const long long baseline = static_cast<long long>(y) + font.GetAscent();
    if (baseline + font.GetLineHeight() < 0 || baseline - font.GetLineHeight() > height_)
        return;
    long long pen = x;
    const AtlasRegion* atlas = nullptr;
    for (const char c : text) {
        const Glyph& glyph = font.GetGlyph(static_cast<unsigned char>(c));
        const long long gx = pen + glyph.left;
        pen += glyph.advance;
        // Empty glyphs and glyphs wholly left of the window still move the pen.
        if (glyph.width == 0 || gx + glyph.width < 0)
            continue;
        if (gx > width_)
            break;
        // The atlas is looked up at the first drawn glyph only, so a font whose text never shows
        // is never placed; one region serves the whole run.
        if (atlas == nullptr) {
            atlas = &FontAtlas(font);
            UseTexture(atlas->texture);
        }
        const float top = float(baseline - glyph.top);
        // Mode 2 uses the coverage in the texel's red channel as alpha.
        const int u = atlas->x + glyph.atlasX, v = atlas->y + glyph.atlasY;
        Quad(float(gx), top, float(gx + glyph.width), top + glyph.height, float(u), float(v),
             float(u + glyph.width), float(v + glyph.height), colour, 2);
    }
}

void GLCompositor::Texture(const AtlasRegion& region, int x, int y, int width, int height) {
    // Only pictures wholly off the window are dropped; GL clips the rest.
    const long long x1 = static_cast<long long>(x) + width;
    const long long y1 = static_cast<long long>(y) + height;
    if (x1 <= 0 || y1 <= 0 || x >= width_ || y >= height_)
        return;
    UseTexture(region.texture);
    // Mode 1 multiplies the texel by white, which leaves it unchanged.
    Quad(float(x), float(y), float(x1), float(y1), float(region.x), float(region.y),
         float(region.x + width), float(region.y + height), 0xFFFFFF, 1);
}

// References into an unordered_map survive rehashing, so the returned reference stays valid while
// Text uses it.
const AtlasRegion& GLCompositor::FontAtlas(const Font& font) {
    const auto found = fonts_.find(font.GetId());
    if (found != fonts_.end())
        return found->second;
    // The coverage goes into every channel; glyphs read the first.
    const std::vector<std::uint8_t>& coverage = font.GetAtlas();
    // A coverage of 0x80 becomes the texel 0x80 0x80 0x80 0x80.
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, coverage[i]);
    const AtlasRegion region =
        atlas_.Place(font.GetAtlasWidth(), font.GetAtlasHeight(), rgba.data());
    return fonts_.emplace(font.GetId(), region).first->second;
}

void GLCompositor::Flush() {
    if (vertices_.empty()) {
        batchTexture_ = 0;
        return;
    }
    // The state is set on every flush because GL may have been used freely since the last one.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenUniform_, float(width_), float(height_));
    glActiveTexture(GL_TEXTURE0);
    // A batch of solid shapes only binds 0, which mode 0 never samples.
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    if (cullFaces_)
        glEnable(GL_CULL_FACE);
    vertices_.clear();
    batchTexture_ = 0;
}

} // namespace engine
