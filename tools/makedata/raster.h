#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba Opaque(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b), 255};
}
// The colour between a (t = 0) and b (t = 1), alpha included.
Rgba Mix(Rgba a, Rgba b, double t);
// The colour with its red, green and blue multiplied by f (clamped), alpha kept.
Rgba Scale(Rgba c, double f);

struct Point {
    double x = 0, y = 0;
};

// An RGBA picture that shapes are drawn into. Coordinates are continuous: pixel (x, y) covers
// [x, x + 1) × [y, y + 1), y grows downward. Shapes are anti-aliased by 4 × 4 supersampling.
class Raster {
public:
    Raster(int width, int height, Rgba fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba Get(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Rgba c) { pixels_[Index(x, y)] = c; }
    // Lays c over the pixel with the given coverage (0 to 1); pixels outside are ignored.
    void Blend(int x, int y, Rgba c, double coverage);

    // Fills what the predicate calls inside, testing the pixels of the box [x0, x1) × [y0, y1).
    void FillShape(double x0, double y0, double x1, double y1,
                   const std::function<bool(double, double)>& inside, Rgba c);
    void FillRect(double x0, double y0, double x1, double y1, Rgba c);
    void FillRoundedRect(double x0, double y0, double x1, double y1, double radius, Rgba c);
    void FillCircle(double cx, double cy, double r, Rgba c);
    void FillRing(double cx, double cy, double inner, double outer, Rgba c);
    void FillPolygon(const std::vector<Point>& corners, Rgba c);
    // A thick line with round ends.
    void FillCapsule(Point a, Point b, double halfWidth, Rgba c);

    // Copies src over this picture with its top left at (x, y), blending by src's alpha.
    void Paste(const Raster& src, int x, int y);
    // The picture shrunk by a whole factor, each pixel the alpha-weighted mean of its block.
    Raster Shrunk(int factor) const;

    // Rows top to bottom, 3 (RGB) or 4 (RGBA) bytes per pixel.
    std::vector<std::uint8_t> Bytes(int channels) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};
