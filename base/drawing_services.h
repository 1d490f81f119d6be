#pragma once

#include "engine/transform.h"

#include <cstdint>
#include <string>
#include <string_view>

class FontEntry;
class SpriteEntry;

// What code below the application object needs for drawing: the canvas's primitives, world points
// through the 3D view's camera, and the fonts and sprites of the application's caches. The
// application provides it; the one instance registers itself as g_drawing for as long as it
// exists. Colours come from FindRGB; coordinates are pixels from the window's top-left corner.
class DrawingServices {
public:
    DrawingServices();
    DrawingServices(const DrawingServices&) = delete;
    DrawingServices& operator=(const DrawingServices&) = delete;
    virtual ~DrawingServices();

    // The canvas's colour value of an RGB triple (each part clamped to 0 to 255); never -1.
    virtual int FindRGB(int r, int g, int b) const = 0;
    // The window's size in pixels, fixed for the life of the application.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;

    // A line between sub-pixel positions.
    virtual void DrawLine(double x1, double y1, double x2, double y2, int colour) = 0;
    // Three lines: the segment and the segment shifted 0.8 pixel to either side.
    virtual void DrawThickLine(double x1, double y1, double x2, double y2, int colour) = 0;
    // A filled box with its top-left corner at (x, y).
    virtual void DrawBox(int x, int y, int width, int height, int colour) = 0;
    // A closed polygon of chords around (cx, cy), starting and ending at (cx + r, cy).
    virtual void DrawCircle(double cx, double cy, double r, int segments, int colour) = 0;
    // The text's top-left corner at (x, y), on a transparent background.
    virtual void DrawText(std::string_view text, const FontEntry* font, int x, int y,
                          int colour) = 0;
    // The sprite 1:1 with its top-left corner at (x, y), blended by its alpha.
    virtual void DrawSprite(const SpriteEntry* sprite, int x, int y) = 0;
    // One pixel at the coordinates with their fractions dropped.
    virtual void DrawPixel(double x, double y, int colour) = 0;
    // A dot every step pixels along the segment, the first phase × step from (x1, y1); returns
    // how far the next dot lies beyond the segment's end, in steps, so that a polyline continues
    // its pattern. A step that is not above 0 draws nothing and returns the phase.
    virtual double DrawDottedLine(double x1, double y1, double x2, double y2, double step,
                                  int dotSize, int colour, double phase) = 0;

    // World points through the 3D view's camera (nothing without a view). A point is in front of
    // the camera when its camera-space z is above 0.
    // The point's screen position (y from the window's top); false, and out unchanged, for a
    // point that is not in front of the camera.
    virtual bool ProjectToScreen(const engine::Vec3& world, float out[2]) const = 0;
    // The part of the segment in front of the camera: an end behind it moves onto the plane
    // z = 1 along the segment.
    virtual void DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) = 0;
    // DrawThickLine of the segment clipped and projected as DrawLine3D.
    virtual void DrawThickLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) = 0;
    // DrawPixel at the projected point; false, drawing nothing, for a point behind the camera.
    virtual bool DrawPixel3D(const engine::Vec3& world, int colour) = 0;
    // Clipped and projected as DrawLine3D, then dotted; 0 when both ends lie behind the camera.
    virtual double DrawDottedLine3D(const engine::Vec3& a, const engine::Vec3& b, double step,
                                    int dotSize, int colour, double phase) = 0;

    // The font and sprite caches. A load returns the entry cached under the name when there is
    // one, without looking at the file; otherwise it loads the file (relative to the working
    // directory) or ends the program with its line. A find returns the first entry of the name,
    // or null, or ends the program with its line when the entry must exist. Entries live as long
    // as the application.
    // Fonts are loaded at a size of 10 pixels.
    virtual FontEntry* LoadFont(std::string_view name, const std::string& file) = 0;
    virtual FontEntry* FindFont(std::string_view name, bool mustExist) = 0;
    virtual SpriteEntry* LoadSprite(std::string_view name, const std::string& file) = 0;
    virtual SpriteEntry* FindSprite(std::string_view name, bool mustExist) = 0;
    // Always reads the file: its red, green and blue bytes are scaled by red / 255, green / 255
    // and blue / 255 (fractions dropped), alpha kept; the new entry is appended under the name.
    virtual SpriteEntry* LoadTintedSprite(std::string_view name, const std::string& file,
                                          std::uint8_t red, std::uint8_t green,
                                          std::uint8_t blue) = 0;
};

extern DrawingServices* g_drawing;
