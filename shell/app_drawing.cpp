#include "shell/app_base.h"

#include <algorithm>
#include <cmath>

int AppBase::FindRGB(int r, int g, int b) const {
    return g2d_->FindRGB(r, g, b);
}

void AppBase::DrawLine(double x1, double y1, double x2, double y2, int colour) {
    g2d_->DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), colour);
}

void AppBase::DrawThickLine(double x1, double y1, double x2, double y2, int colour) {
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
    // 2π in single precision, as every caller's segment count expects.
    const double twoPi = static_cast<float>(2.0 * M_PI);
    const double step = twoPi / segments;
    if (!(step > 0.0))
        return;
    double px = cx + r, py = cy;
    for (double angle = step; angle <= twoPi; angle += step) {
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        DrawLine(px, py, x, y, colour);
        px = x;
        py = y;
    }
}

void AppBase::DrawText(std::string_view text, const FontEntry* font, int x, int y, int colour) {
    g2d_->Write(*font->GetFont(), x, y, colour, -1, text);
}

void AppBase::DrawSprite(const SpriteEntry* sprite, int x, int y) {
    sprite->GetPixmap()->Draw(*g3d_, x, y);
}

void AppBase::DrawPixel(double x, double y, int colour) {
    g2d_->DrawPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

double AppBase::DrawDottedLine(double x1, double y1, double x2, double y2, double step, int dotSize,
                               int colour, double phase) {
    if (!(step > 0.0) || !std::isfinite(phase))
        return phase;
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length))
        return phase;
    const double first = phase * step;
    // Dots k = 0, 1, ... lie at first + k * step while that is not beyond the end.
    const double dots = first <= length ? std::floor((length - first) / step) + 1.0 : 0.0;
    const double next = first + dots * step;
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
    const double kFrom = std::max(0.0, std::ceil((from - first) / step));
    const double kTo = std::min(dots - 1.0, std::floor((to - first) / step));
    for (double k = kFrom; k <= kTo; k += 1.0) {
        const double along = first + k * step;
        const int x = static_cast<int>(x1 + ux * along + 0.5);
        const int y = static_cast<int>(y1 + uy * along + 0.5);
        if (dotSize > 1)
            g2d_->DrawBox(x - dotSize / 2, y - dotSize / 2, dotSize, dotSize, colour);
        else
            g2d_->DrawPixel(x, y, colour);
    }
    return (next - length) / step;
}
