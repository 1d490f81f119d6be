/*
 * Drawing helpers that take coordinates in design units, map them through a Frame to pixels and
 * call Raster's fill methods. Lengths such as radius and line width are scaled with Frame::Length.
 * Arrow, Truck, Crate and Person are built from these primitives and draw in order, so later parts
 * cover earlier ones.
 */
#include "tools/makedata/shapes.h"

#include <cmath>
#include <vector>

namespace shapes {

void Rect(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, Rgba c) {
    // Only the two corners are mapped; a Frame has one scale and no rotation, so the box stays
    // axis-aligned.
    const Point a = f.At(x0, y0), b = f.At(x1, y1);
    r.FillRect(a.x, a.y, b.x, b.y, c);
}

void RoundedRect(Raster& r, const Frame& f, double x0, double y0, double x1, double y1,
                 double radius, Rgba c) {
    const Point a = f.At(x0, y0), b = f.At(x1, y1);
    r.FillRoundedRect(a.x, a.y, b.x, b.y, f.Length(radius), c);
}

void Circle(Raster& r, const Frame& f, double cx, double cy, double radius, Rgba c) {
    const Point p = f.At(cx, cy);
    r.FillCircle(p.x, p.y, f.Length(radius), c);
}

void Polygon(Raster& r, const Frame& f, std::initializer_list<Point> corners, Rgba c) {
    std::vector<Point> pixels;
    for (const Point& p : corners)
        pixels.push_back(f.At(p.x, p.y));
    r.FillPolygon(pixels, c);
}

void Line(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, double width,
          Rgba c) {
    // width is the full line width, and the capsule takes half of it as its radius.
    r.FillCapsule(f.At(x0, y0), f.At(x1, y1), f.Length(width / 2), c);
}

void Arrow(Raster& r, const Frame& f, double x0, double y0, double x1, double y1, double width,
           Rgba c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len; // along the arrow
    const double nx = -uy, ny = ux;            // across it
    // The head is 1.6 widths long and its barbs reach 1.1 widths out, against the shaft's half
    // width. With width 2 from (0, 0) to (10, 0), the head starts at x = 6.8, the shaft spans y ±1
    // and the barbs reach y ±2.2.
    const double head = width * 1.6;           // length of the head
    const double bx = x1 - ux * head, by = y1 - uy * head;
    const double half = width / 2;
    Polygon(r, f,
            {{x0 + nx * half, y0 + ny * half},
             {bx + nx * half, by + ny * half},
             {bx + nx * width * 1.1, by + ny * width * 1.1},
             {x1, y1},
             {bx - nx * width * 1.1, by - ny * width * 1.1},
             {bx - nx * half, by - ny * half},
             {x0 - nx * half, y0 - ny * half}},
            c);
}

void Truck(Raster& r, const Frame& f, Rgba body) {
    // Outline first, a little larger than the parts.
    RoundedRect(r, f, 12.2, 1.2, 19.8, 11.2, 1.6, kInk);
    // The ink shapes extend past the parts drawn over them, so an ink border shows: the wheels'
    // 3.0 ink against their 2.2 tyres leaves 0.8.
    Rect(r, f, 0.2, 4.2, 13, 11.2, kInk);
    Circle(r, f, 4.6, 11, 3.0, kInk);
    Circle(r, f, 15.8, 11, 3.0, kInk);
    // Cab with its window, cargo bed, wheels.
    RoundedRect(r, f, 13, 2, 19, 10.4, 1.2, body);
    Rect(r, f, 14.4, 3.2, 18, 6.2, Opaque(190, 220, 235));
    Rect(r, f, 1, 5, 12.2, 10.4, body);
    // A band at 70% brightness runs along the cargo bed.
    Rect(r, f, 1, 7.4, 12.2, 8.2, Scale(body, 0.7));
    Circle(r, f, 4.6, 11, 2.2, Opaque(40, 40, 40));
    Circle(r, f, 15.8, 11, 2.2, Opaque(40, 40, 40));
    // The small light circles are hubs on top of the dark tyres.
    Circle(r, f, 4.6, 11, 0.9, Opaque(170, 170, 170));
    Circle(r, f, 15.8, 11, 0.9, Opaque(170, 170, 170));
}

void Crate(Raster& r, const Frame& f, double x0, double y0, double x1, double y1) {
    const Rgba wood = Opaque(196, 140, 72);
    const Rgba dark = Opaque(120, 78, 34);
    Rect(r, f, x0, y0, x1, y1, dark);
    // The border is 12% of the width, so a crate 10 wide has 1.2, and the diagonal braces are
    // drawn that thick.
    const double b = (x1 - x0) * 0.12;
    Rect(r, f, x0 + b, y0 + b, x1 - b, y1 - b, wood);
    Line(r, f, x0 + b, y0 + b, x1 - b, y1 - b, b, dark);
    Line(r, f, x0 + b, y1 - b, x1 - b, y0 + b, b, dark);
}

void Person(Raster& r, const Frame& f, double cx, double bottom, double height, Rgba c) {
    const double head = height * 0.2;
    // The head's radius is 0.2 height and its centre lies one radius below the top, so it touches
    // bottom − height.
    Circle(r, f, cx, bottom - height + head, head, c);
    const double top = bottom - height * 0.52;
    const double w = height * 0.36;
    // The body rises 0.52 height above bottom and is 0.72 height wide.
    RoundedRect(r, f, cx - w, top, cx + w, bottom, height * 0.16, c);
}

} // namespace shapes
