/*
 * Draws on the 2D canvas, and draws world points and segments by carrying them through the 3D
 * view's camera into window pixels, with y taken as screenHeight_ minus the projected y. A segment
 * with one end behind the camera is cut at camera depth 1 before projection, so a partly visible
 * segment still draws. Circles are chains of chords, flat on the canvas or laid on the terrain,
 * and dotted lines return a phase that the next segment takes, so consecutive segments keep one
 * dot spacing.
 */
#include "shell/app_base.h"

#include "base/screen_coordinate.h"

#include <algorithm>
#include <cmath>

namespace {

// The chords of the closed polygon around (cx, cy), starting and ending at (cx + r, cy), handed
// to chord(x1, y1, x2, y2) in order.
template <class Chord>
void ForEachChord(double cx, double cy, double r, int segments, const Chord& chord) {
    // 2π in single precision, as every caller's segment count expects.
    const double twoPi = static_cast<float>(2.0 * M_PI);
    const double step = twoPi / segments;
    // A negative segment count gives a negative step and draws nothing; zero gives an infinite
    // step, so the loop below draws no chord.
    if (!(step > 0.0))
        return;
    double px = cx + r, py = cy;
    for (double angle = step; angle <= twoPi; angle += step) {
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        chord(px, py, x, y);
        px = x;
        py = y;
    }
}

} // namespace

int AppBase::FindRGB(int r, int g, int b) const {
    return g2d_->FindRGB(r, g, b);
}

void AppBase::DrawLine(double x1, double y1, double x2, double y2, int colour) {
    g2d_->DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), colour);
}

void AppBase::DrawThickLine(double x1, double y1, double x2, double y2, int colour) {
    // The direction is normalised so the two extra lines lie 0.8 pixels to each side along the
    // normal (-dy, dx): a line from (0, 0) to (10, 0) is drawn at y = 0, 0.8 and -0.8. A
    // zero-length line keeps dx and dy at 0 and draws the same line three times.
    double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length != 0.0) {
        dx /= length;
        dy /= length;
    }
    DrawLine(x1, y1, x2, y2, colour);
    DrawLine(x1 - 0.8 * dy, y1 + 0.8 * dx, x2 - 0.8 * dy, y2 + 0.8 * dx, colour);
    DrawLine(x1 + 0.8 * dy, y1 - 0.8 * dx, x2 + 0.8 * dy, y2 - 0.8 * dx, colour);
}

void AppBase::DrawBox(int x, int y, int width, int height, int colour) {
    g2d_->DrawBox(x, y, width, height, colour);
}

void AppBase::DrawCircle(double cx, double cy, double r, int segments, int colour) {
    ForEachChord(cx, cy, r, segments, [&](double x1, double y1, double x2, double y2) {
        DrawLine(x1, y1, x2, y2, colour);
    });
}

void AppBase::DrawText(std::string_view text, const FontEntry* font, int x, int y, int colour) {
    g2d_->Write(*font->GetFont(), x, y, colour, -1, text);
}

void AppBase::DrawSprite(const SpriteEntry* sprite, int x, int y) {
    sprite->GetPixmap()->Draw(*g3d_, x, y);
}

void AppBase::DrawPixel(double x, double y, int colour) {
    g2d_->DrawPixel(ScreenCoordinate(x), ScreenCoordinate(y), colour);
}

double AppBase::DrawDottedLine(double x1, double y1, double x2, double y2, double step, int dotSize,
                               int colour, double phase) {
    // An unusable step or phase draws nothing and hands the phase back unchanged.
    if (!(step > 0.0) || !std::isfinite(phase))
        return phase;
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length))
        return phase;
    // The phase is the distance from the start to the first dot, in steps. With length 10, step 4
    // and phase 0, dots fall at 0, 4 and 8, next is 12 and the returned phase is 0.5, so the
    // following segment places its first dot 2 units in.
    const double first = phase * step;
    // Dots k = 0, 1, ... lie at first + k * step while that is not beyond the end.
    const double dots = first <= length ? std::floor((length - first) / step) + 1.0 : 0.0;
    const double next = first + dots * step;
    // When the first dot lies beyond the end only the phase advances: phase 3, step 4, length 10
    // gives first 12 and returns 0.5.
    if (dots == 0.0)
        return (next - length) / step;
    // Only the dots near the window are drawn, so that a long segment costs no more than a short
    // one.
    const double ux = length != 0.0 ? dx / length : 0.0, uy = length != 0.0 ? dy / length : 0.0;
    const double margin = dotSize + 1.0;
    double from = 0.0, to = length;
    const double lo[2] = {-margin, -margin};
    const double hi[2] = {screenWidth_ + margin, screenHeight_ + margin};
    const double origin[2] = {x1, y1}, direction[2] = {ux, uy};
    // Each axis narrows [from, to] to the stretch of the segment inside the window grown by the
    // margin; an axis the segment runs parallel to either passes whole or, lying outside, ends the
    // drawing with the phase still advanced.
    for (int axis = 0; axis < 2; ++axis) {
        if (direction[axis] == 0.0) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return (next - length) / step;
            continue;
        }
        double a = (lo[axis] - origin[axis]) / direction[axis];
        double b = (hi[axis] - origin[axis]) / direction[axis];
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    }
    // kFrom and kTo are the first and last dot indices inside that stretch; when the segment
    // misses the window kFrom exceeds kTo and no dot is drawn.
    const double kFrom = std::max(0.0, std::ceil((from - first) / step));
    const double kTo = std::min(dots - 1.0, std::floor((to - first) / step));
    for (double k = kFrom; k <= kTo; k += 1.0) {
        const double along = first + k * step;
        const int x = ScreenCoordinate(x1 + ux * along + 0.5);
        const int y = ScreenCoordinate(y1 + uy * along + 0.5);
        // A dot larger than one pixel is a box centred on it: dotSize 3 covers x - 1 to x + 1.
        if (dotSize > 1)
            g2d_->DrawBox(x - dotSize / 2, y - dotSize / 2, dotSize, dotSize, colour);
        else
            g2d_->DrawPixel(x, y, colour);
    }
    return (next - length) / step;
}

bool AppBase::ProjectToScreen(const engine::Vec3& world, float out[2]) const {
    if (!view_)
        return false;
    const engine::Camera& camera = view_->GetCamera();
    const engine::Vec3 p = camera.WorldToCamera(world);
    // Points at or behind the camera plane, or ones Perspective rejects, give false and leave out
    // untouched.
    if (p.z <= 0.0f)
        return false;
    const auto screen = camera.Perspective(p);
    if (!screen)
        return false;
    out[0] = screen->x;
    // With screenHeight_ 600, a projected y of 100 becomes 500.
    out[1] = static_cast<float>(screenHeight_) - screen->y;
    return true;
}

bool AppBase::ClipAndProject(const engine::Vec3& a, const engine::Vec3& b, engine::Vec2& sa,
                             engine::Vec2& sb) const {
    if (!view_)
        return false;
    const engine::Camera& camera = view_->GetCamera();
    engine::Vec3 pa = camera.WorldToCamera(a), pb = camera.WorldToCamera(b);
    if (pa.z <= 0.0f && pb.z <= 0.0f)
        return false;
    // An end behind the camera moves along the segment to where camera z is 1: with pb.z = 5 and
    // pa.z = -3, t = 4 / 8 = 0.5, halfway. Ends with z between 0 and 1 are kept as they are.
    if (pa.z <= 0.0f) {
        const float t = (pb.z - 1.0f) / (pb.z - pa.z);
        pa = {pb.x + (pa.x - pb.x) * t, pb.y + (pa.y - pb.y) * t, 1.0f};
    }
    if (pb.z <= 0.0f) {
        const float t = (pa.z - 1.0f) / (pa.z - pb.z);
        pb = {pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, 1.0f};
    }
    const auto ra = camera.Perspective(pa), rb = camera.Perspective(pb);
    if (!ra || !rb)
        return false;
    sa = {ra->x, static_cast<float>(screenHeight_) - ra->y};
    sb = {rb->x, static_cast<float>(screenHeight_) - rb->y};
    return true;
}

void AppBase::DrawLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) {
    engine::Vec2 sa, sb;
    if (ClipAndProject(a, b, sa, sb))
        DrawLine(sa.x, sa.y, sb.x, sb.y, colour);
}

void AppBase::DrawThickLine3D(const engine::Vec3& a, const engine::Vec3& b, int colour) {
    engine::Vec2 sa, sb;
    if (ClipAndProject(a, b, sa, sb))
        DrawThickLine(sa.x, sa.y, sb.x, sb.y, colour);
}

void AppBase::DrawGroundCircle(double x, double z, double r, int segments, int colour) {
    const auto onGround = [this](double px, double pz) {
        return engine::Vec3(static_cast<float>(px),
                            static_cast<float>(TerrainHeightClamped(px, pz)),
                            static_cast<float>(pz));
    };
    // Each chord starts where the one before ended: one height per point.
    engine::Vec3 previous = onGround(x + r, z);
    ForEachChord(x, z, r, segments, [&](double, double, double px, double pz) {
        const engine::Vec3 point = onGround(px, pz);
        DrawLine3D(previous, point, colour);
        previous = point;
    });
}

bool AppBase::DrawPixel3D(const engine::Vec3& world, int colour) {
    float screen[2];
    // False when the point cannot be projected, so the caller can tell that nothing was drawn.
    if (!ProjectToScreen(world, screen))
        return false;
    DrawPixel(screen[0], screen[1], colour);
    return true;
}

double AppBase::DrawDottedLine3D(const engine::Vec3& a, const engine::Vec3& b, double step,
                                 int dotSize, int colour, double phase) {
    engine::Vec2 sa, sb;
    // A segment wholly behind the camera returns phase 0, not the incoming phase, so the next
    // segment's dots start at its beginning; spacing and phase are measured in window pixels along
    // the projected, clipped segment.
    if (!ClipAndProject(a, b, sa, sb))
        return 0.0;
    return DrawDottedLine(sa.x, sa.y, sb.x, sb.y, step, dotSize, colour, phase);
}
