#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Font;
class FontServer;

// The 2D canvas of the window. Coordinates are pixels from the window's top-left corner, x to the
// right and y downward; pixel (x, y) covers the square from (x, y) to (x + 1, y + 1). Everything
// drawn is clipped to the window, coordinates of any size are harmless, and all 2D drawing
// (pixmaps included) is composited strictly in call order. Colours are values from FindRGB; a
// negative colour draws nothing. The null video driver's canvas has a size and a font server but
// draws nothing.
class Canvas {
public:
    static constexpr const char* kInterface = "iGraphics2D";

    virtual ~Canvas() = default;

    // Window size in pixels; fixed for the life of the window.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    // The colour value of an RGB triple (each part clamped to 0 to 255): the same triple always
    // gives the same value, distinct triples distinct values, and no triple gives -1.
    int FindRGB(int r, int g, int b) const;

    // Fills the whole window with the colour.
    virtual void Clear(int colour) = 0;
    // A one-pixel line between two points given with fractions; both end pixels are drawn.
    virtual void DrawLine(float x1, float y1, float x2, float y2, int colour) = 0;
    // A filled rectangle of width × height pixels from (x, y); nothing when either is 0 or less.
    virtual void DrawBox(int x, int y, int width, int height, int colour) = 0;
    virtual void DrawPixel(int x, int y, int colour) = 0;
    // The text in the font with its top-left corner at (x, y): the font's ascent above the
    // baseline. A background colour of -1 leaves the background as it is; another one fills the
    // text's box (its dimensions in the font) first.
    virtual void Write(const Font& font, int x, int y, int foreground, int background,
                       std::string_view text) = 0;

    // Whether the canvas is shown in a window of the system's, which has a title.
    virtual bool HasNativeWindow() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Whether the user may resize the window.
    virtual void AllowResize(bool allow) = 0;

    virtual std::shared_ptr<FontServer> GetFontServer() const = 0;
};

} // namespace engine
