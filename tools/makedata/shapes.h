#pragma once

#include <initializer_list>

#include "tools/makedata/raster.h"

// Small pictures drawn in design units: a frame maps design coordinates to pixels, so one
// drawing serves every sprite size.
struct Frame {
    double scale = 1;
    double x = 0, y = 0; // pixel position of the design origin

    Point At(double u, double v) const { return {x + u * scale, y + v * scale}; }
    double Length(double d) const { return d * scale; }
};

namespace shapes {

constexpr Rgba kInk = Opaque(34, 30, 28); // outlines

void Rect(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, Rgba c);
void RoundedRect(Raster& r, const Frame& f, double x0, double y0, double x1, double y1,
                 double radius, Rgba c);
void Circle(Raster& r, const Frame& f, double cx, double cy, double radius, Rgba c);
void Polygon(Raster& r, const Frame& f, std::initializer_list<Point> corners, Rgba c);
void Line(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, double width,
          Rgba c);
// A filled arrow from (x0, y0) to its tip at (x1, y1).
void Arrow(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, double width,
           Rgba c);

// A truck seen from its side, facing right, in the box (0, 0)-(20, 14).
void Truck(Raster& r, const Frame& f, Rgba body);
// A wooden crate filling the box.
void Crate(Raster& r, const Frame& f, double x0, double y0, double x1, double y1);
// A person, head and shoulders, `height` tall, standing on y = bottom.
void Person(Raster& r, const Frame& f, double cx, double bottom, double height, Rgba c);

} // namespace shapes
