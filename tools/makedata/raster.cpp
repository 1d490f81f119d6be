/*
 * Software rasteriser for the generator's pictures. Every Fill method comes down to FillShape,
 * which tests a predicate at 4 × 4 points per pixel of the shape's box and hands the covered
 * fraction to Blend. Blend composites the colour over the pixel with source-over alpha. Paste
 * reuses Blend for whole pictures, Shrunk averages blocks weighted by alpha, and Bytes flattens
 * the pixels row by row. Channel rounds and clamps every computed component.
 */
#include "tools/makedata/raster.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t Channel(double v) {
    // Rounding comes before clamping, so 255.6 becomes 256 then 255, and -0.4 becomes 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the projection of p onto ab as a fraction of its length; clamping it to [0, 1] picks
    // the nearest point of the segment, and a zero-length segment uses a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

constexpr int kSamples = 4;

} // namespace

Rgba Mix(Rgba a, Rgba b, double t) {
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t), Channel(a.a + (b.a - a.a) * t)};
}

Rgba Scale(Rgba c, double f) {
    return {Channel(c.r * f), Channel(c.g * f), Channel(c.b * f), c.a};
}

Raster::Raster(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
}

void Raster::Blend(int x, int y, Rgba c, double coverage) {
    // Pixels outside the picture and zero coverage are skipped, so shapes may run past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    Rgba& d = pixels_[Index(x, y)];
    // Coverage scales the source alpha, capped at 1: an opaque colour at 6 of 16 samples gives sa
    // = 0.375.
    const double sa = c.a / 255.0 * std::min(coverage, 1.0);
    const double da = d.a / 255.0;
    // Source-over alpha: over a transparent pixel oa = sa, and over an opaque one oa = 1.
    const double oa = sa + da * (1 - sa);
    // Both alphas zero leaves the pixel as it is, which keeps the division below away from zero.
    if (oa <= 0)
        return;
    // Colours are weighted by their share of the output alpha and divided by oa, so stored colours
    // are not premultiplied.
    const auto mix = [&](double s, double t) { return (s * sa + t * da * (1 - sa)) / oa; };
    d = {Channel(mix(c.r, d.r)), Channel(mix(c.g, d.g)), Channel(mix(c.b, d.b)), Channel(oa * 255)};
}

void Raster::FillShape(double x0, double y0, double x1, double y1,
                       const std::function<bool(double, double)>& inside, Rgba c) {
    // The box is rounded outwards to whole pixels and clipped to the picture; an empty box draws
    // nothing.
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            Blend(x, y, c, static_cast<double>(hits) / (kSamples * kSamples));
        }
}

void Raster::FillRect(double x0, double y0, double x1, double y1, Rgba c) {
    FillShape(
        x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
        c);
}

void Raster::FillRoundedRect(double x0, double y0, double x1, double y1, double radius, Rgba c) {
    FillShape(
        x0, y0, x1, y1,
        [&](double x, double y) {
            // Clamping into the rectangle shrunk by radius finds the nearest core point: along the
            // straight edges the distance is 0, and near a corner it must be within radius of the
            // corner's centre.
            const double cx = std::clamp(x, x0 + radius, x1 - radius);
            const double cy = std::clamp(y, y0 + radius, y1 - radius);
            return x >= x0 && x < x1 && y >= y0 && y < y1 && std::hypot(x - cx, y - cy) <= radius;
        },
        c);
}

void Raster::FillCircle(double cx, double cy, double r, Rgba c) {
    // An inner radius of -1 makes the d > inner test always pass, so the ring is a full disc.
    FillRing(cx, cy, -1, r, c);
}

void Raster::FillRing(double cx, double cy, double inner, double outer, Rgba c) {
    FillShape(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            // The inner circle's boundary is excluded, the outer one included.
            return d <= outer && d > inner;
        },
        c);
}

void Raster::FillPolygon(const std::vector<Point>& corners, Rgba c) {
    if (corners.size() < 3)
        return;
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Even-odd rule.
    FillShape(
        x0, y0, x1, y1,
        [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const Point& a = corners[i];
                const Point& b = corners[j];
                // The test holds when the edge straddles the sample's row and crosses it right of
                // the sample. Each crossing flips the state. The division is never by zero,
                // because straddling means a.y differs from b.y.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        },
        c);
}

void Raster::FillCapsule(Point a, Point b, double halfWidth, Rgba c) {
    FillShape(
        std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth,
        std::max(a.x, b.x) + halfWidth, std::max(a.y, b.y) + halfWidth,
        [&](double x, double y) {
            // Clamping in SegmentDistance rounds both ends with radius halfWidth.
            return SegmentDistance({x, y}, a, b) <= halfWidth;
        },
        c);
}

void Raster::Paste(const Raster& src, int x, int y) {
    for (int sy = 0; sy < src.height_; ++sy)
        for (int sx = 0; sx < src.width_; ++sx)
            Blend(x + sx, y + sy, src.Get(sx, sy), 1.0);
}

Raster Raster::Shrunk(int factor) const {
    // Integer division drops leftover rows and columns: 30 × 30 shrunk by 4 is 7 × 7 and ignores
    // the last 2. A block with no alpha keeps out's default transparent pixel.
    Raster out(width_ / factor, height_ / factor);
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const Rgba p = Get(x * factor + sx, y * factor + sy);
                    // Weighting colour by alpha keeps transparent pixels from tinting edges: two
                    // opaque red and two transparent pixels give red 255 and alpha 510 / 4 =
                    // 127.5, stored as 128.
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            if (a > 0)
                out.Set(x, y,
                        {Channel(r / a), Channel(g / a), Channel(b / a),
                         Channel(a / (factor * factor))});
        }
    return out;
}

std::vector<std::uint8_t> Raster::Bytes(int channels) const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * channels);
    for (const Rgba& p : pixels_) {
        out.push_back(p.r);
        out.push_back(p.g);
        out.push_back(p.b);
        // Any count other than 4 yields three bytes per pixel.
        if (channels == 4)
            out.push_back(p.a);
    }
    return out;
}
