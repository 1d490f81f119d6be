/*
 * Draws each action pictogram at 16 and 32 pixels, writes each as a PNG under icons/ and registers
 * it under a settings key. Every drawing is coded in a 32-unit design box. Draw hands each draw
 * function a Frame whose scale is size / 32, so the same coordinates fill either raster. Icons
 * builds the table once, on its first call. MakeActionIcons walks the table in order, lowercases
 * each name for the file name and pairs each size with its key suffix and file suffix.
 */
#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/lettering.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/shapes.h"

// The pictograms of the agents' actions. Each is drawn in a 32 × 32 design box on a rounded
// tile whose colour tells the kind of action: blue for transport, red for crime, purple for
// stand-ins, teal for polls; the stop sign stands alone.

namespace {

using shapes::kInk;

// Tile colours, one for each kind of action. The colours listed after them are for marks drawn on
// the tiles.
constexpr Rgba kTransport = Opaque(46, 92, 160);
constexpr Rgba kCrime = Opaque(164, 34, 34);
constexpr Rgba kStandIn = Opaque(112, 62, 150);
constexpr Rgba kPoll = Opaque(20, 122, 112);
constexpr Rgba kWhite = Opaque(255, 255, 255);
constexpr Rgba kGreen = Opaque(70, 220, 80);
constexpr Rgba kRed = Opaque(235, 40, 40);
constexpr Rgba kYellow = Opaque(255, 214, 40);
constexpr Rgba kOrange = Opaque(255, 150, 40);

struct Icon {
    const char* name; // the key's middle: SPRITE_ACTION_<name>_SMALL / _LARGE
    // Receives the target raster, the frame mapping design units to pixels, and the lettering.
    // Only the icons that draw text use the lettering.
    std::function<void(Raster&, const Frame&, const Lettering&)> draw;
};

// An ink tile fills the box, then the colour tile is inset by 1.5 with its radius reduced by the
// same 1.5 (7 to 5.5). This leaves an even ink border of 1.5 units, which is 0.75 pixel at size
// 16.
void Tile(Raster& r, const Frame& f, Rgba colour) {
    shapes::RoundedRect(r, f, 0, 0, 32, 32, 7, kInk);
    shapes::RoundedRect(r, f, 1.5, 1.5, 30.5, 30.5, 5.5, colour);
}

// The tail's top edge at y = 22 lies inside the bubble's body (y 3 to 24), so the two white shapes
// join without a gap.
void Bubble(Raster& r, const Frame& f) {
    shapes::Polygon(r, f, {{7, 22}, {13, 22}, {6, 29}}, kWhite);
    shapes::RoundedRect(r, f, 3, 3, 29, 24, 5, kWhite);
}

void SmallTruck(Raster& r, const Frame& f, double x, double y, double scale, Rgba body) {
    // shapes::Truck takes a frame rather than design coordinates. Its frame multiplies the scale
    // and moves the origin by (x, y) converted to pixels. Example: at size 16, f.scale is 0.5, so
    // x = 6 becomes 3 pixels.
    shapes::Truck(r, {f.scale * scale, f.x + x * f.scale, f.y + y * f.scale}, body);
}

void Sign(Raster& r, const Frame& f, const Lettering& l, const char* text, double cx, double cy,
          double size, Rgba colour) {
    const Point p = f.At(cx, cy);
    // The text size is converted to pixels and rounded to the nearest whole pixel by adding 0.5
    // before truncating.
    l.DrawCentred(r, text, static_cast<int>(f.Length(size) + 0.5), p.x, p.y, colour);
}

// A small round badge with a mark, at the top right of a stand-in pictogram.
void Badge(Raster& r, const Frame& f, Rgba colour, bool plus) {
    // An ink disc of radius 7 under a colour disc of radius 5.6 leaves a 1.4-unit ring. Then
    // either two lines crossing at the centre (23, 10) or two diagonals are drawn.
    shapes::Circle(r, f, 23, 10, 7, kInk);
    shapes::Circle(r, f, 23, 10, 5.6, colour);
    if (plus) {
        shapes::Line(r, f, 19.5, 10, 26.5, 10, 2.6, kWhite);
        shapes::Line(r, f, 23, 6.5, 23, 13.5, 2.6, kWhite);
    } else {
        shapes::Line(r, f, 20.2, 7.2, 25.8, 12.8, 2.6, kWhite);
        shapes::Line(r, f, 20.2, 12.8, 25.8, 7.2, 2.6, kWhite);
    }
}

const std::vector<Icon>& Icons() {
    // Built on the first call and kept. Its order is the order in which files and keys are
    // written.
    static const std::vector<Icon> icons = {
        {"LOAD",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             shapes::Crate(r, f, 9, 17, 23, 29);
             shapes::Arrow(r, f, 16, 2.5, 16, 16, 5, kGreen);
         }},
        {"UNLOAD",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             shapes::Crate(r, f, 9, 17, 23, 29);
             // Same crate as LOAD, with the arrow's end points swapped.
             shapes::Arrow(r, f, 16, 16, 16, 2.5, 5, kOrange);
         }},
        {"CFP_GOODS",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             Bubble(r, f);
             shapes::Crate(r, f, 10, 6.5, 22, 19.5);
         }},
        {"CFP_TRANS",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             Bubble(r, f);
             SmallTruck(r, f, 6, 6.5, 1.0, Opaque(200, 40, 40));
         }},
        {"TRANS_START",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             SmallTruck(r, f, 10, 10, 1.0, Opaque(230, 200, 40));
             shapes::Line(r, f, 3, 13, 8, 13, 2, kWhite);
             shapes::Line(r, f, 2, 17, 8, 17, 2, kWhite);
             shapes::Line(r, f, 3, 21, 8, 21, 2, kWhite);
             shapes::Polygon(r, f, {{4, 3}, {12, 7}, {4, 11}}, kGreen);
         }},
        {"GOODS_STOLEN",
         [](Raster& r, const Frame& f, const Lettering& l) {
             Tile(r, f, kCrime);
             shapes::Crate(r, f, 4, 13, 19, 28);
             Sign(r, f, l, "!", 24, 13, 22, kYellow);
         }},
        {"VEHICLE_DESTROYED",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kCrime);
             shapes::Polygon(r, f,
                             {{16, 2},
                              {19, 10},
                              {28, 6},
                              {23, 14},
                              {30, 18},
                              {22, 20},
                              {25, 29},
                              {17, 23},
                              {11, 30},
                              {11, 21},
                              {2, 21},
                              {9, 15},
                              {3, 7},
                              {12, 10}},
                             kOrange);
             // A smaller star drawn over the orange one, which leaves an orange rim around the
             // yellow.
             shapes::Polygon(r, f,
                             {{16, 8},
                              {18, 13},
                              {23, 11},
                              {20, 16},
                              {24, 19},
                              {18, 19},
                              {17, 24},
                              {14, 19},
                              {8, 18},
                              {12, 15},
                              {9, 11},
                              {14, 12}},
                             kYellow);
         }},
        {"GOODS_FRAUDED",
         [](Raster& r, const Frame& f, const Lettering& l) {
             Tile(r, f, kCrime);
             shapes::Crate(r, f, 4, 13, 19, 28);
             Sign(r, f, l, "$", 23.5, 13, 20, kYellow);
         }},
        {"STANDIN_CREATED",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kStandIn);
             shapes::Person(r, f, 13, 29, 22, kWhite);
             Badge(r, f, Opaque(40, 170, 60), true);
         }},
        {"STANDIN_KILLED",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kStandIn);
             shapes::Person(r, f, 13, 29, 22, kWhite);
             Badge(r, f, kRed, false);
         }},
        {"STANDIN_MIG_OUT",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kStandIn);
             shapes::Person(r, f, 10, 29, 20, kWhite);
             shapes::Arrow(r, f, 16, 11, 30, 11, 4.5, kYellow);
         }},
        {"STANDIN_MIG_IN",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kStandIn);
             shapes::Person(r, f, 10, 29, 20, kWhite);
             shapes::Arrow(r, f, 30, 11, 16, 11, 4.5, kGreen);
         }},
        {"STANDIN_CLONED",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kStandIn);
             // The back figure is drawn first in a pale tint. The front figure is drawn in ink one
             // unit lower and one size larger, then in white, which gives it an outline.
             shapes::Person(r, f, 20, 27, 20, Opaque(190, 160, 220));
             shapes::Person(r, f, 12, 30, 20, kInk);
             shapes::Person(r, f, 12, 29, 19, kWhite);
         }},
        {"POLL_START",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kPoll);
             shapes::Rect(r, f, 8, 3, 24, 14, kInk);
             shapes::Rect(r, f, 9.5, 4, 22.5, 14, kWhite);
             shapes::Line(r, f, 12, 7, 20, 7, 1.4, Opaque(120, 120, 120));
             shapes::Line(r, f, 12, 10, 18, 10, 1.4, Opaque(120, 120, 120));
             shapes::Rect(r, f, 4, 14, 28, 29, kInk);
             shapes::Rect(r, f, 5.5, 15.5, 26.5, 27.5, Opaque(232, 196, 110));
             // Drawn last, so this bar lies over both the paper's bottom edge (y 14) and the box's
             // top edge.
             shapes::Rect(r, f, 9, 13, 23, 16, kInk);
         }},
        {"POLL_YES",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kPoll);
             shapes::Line(r, f, 6, 16, 13, 24, 7, kInk);
             shapes::Line(r, f, 13, 24, 26, 7, 7, kInk);
             // The 4.5-wide colour strokes sit on 7-wide ink strokes, leaving 1.25 units of ink on
             // each side.
             shapes::Line(r, f, 6, 16, 13, 24, 4.5, kGreen);
             shapes::Line(r, f, 13, 24, 26, 7, 4.5, kGreen);
         }},
        {"POLL_NO",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kPoll);
             shapes::Line(r, f, 8, 8, 24, 24, 7, kInk);
             shapes::Line(r, f, 8, 24, 24, 8, 7, kInk);
             shapes::Line(r, f, 8, 8, 24, 24, 4.5, kRed);
             shapes::Line(r, f, 8, 24, 24, 8, 4.5, kRed);
         }},
        {"POLL_EXPEL",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kPoll);
             shapes::Rect(r, f, 4, 4, 17, 29, kInk);
             shapes::Rect(r, f, 6, 6, 15, 29, Opaque(60, 170, 160));
             shapes::Person(r, f, 11, 29, 18, kWhite);
             shapes::Arrow(r, f, 15, 16, 30, 16, 4.5, kRed);
         }},
        {"STOP",
         [](Raster& r, const Frame& f, const Lettering&) {
             // Corner cut a = 9.4 + 0.4 × inset, mirrored to b = 32 − a. For example, inset 0
             // gives a 9.4, b 22.6 with sides at 0 and 32, and inset 3 gives a 10.6 with sides at
             // 3 and 29. The three nested calls leave 1.5-unit ink and white rings around the red.
             const auto octagon = [&](double inset, Rgba c) {
                 const double a = 9.4 + inset * 0.4, b = 32 - a;
                 const double lo = inset, hi = 32 - inset;
                 shapes::Polygon(
                     r, f, {{a, lo}, {b, lo}, {hi, a}, {hi, b}, {b, hi}, {a, hi}, {lo, b}, {lo, a}},
                     c);
             };
             // No tile is drawn, so outside the octagon the raster stays as Draw created it.
             octagon(0, kInk);
             octagon(1.5, kWhite);
             octagon(3, Opaque(214, 30, 30));
             shapes::Rect(r, f, 8, 13.5, 24, 18.5, kWhite);
         }},
        {"CONVOY",
         [](Raster& r, const Frame& f, const Lettering&) {
             Tile(r, f, kTransport);
             // Two trucks at 0.72 scale, offset diagonally so both fit inside the tile.
             SmallTruck(r, f, 2, 3, 0.72, Opaque(230, 200, 40));
             SmallTruck(r, f, 14, 16, 0.72, Opaque(200, 40, 40));
         }},
    };
    return icons;
}

Raster Draw(const Icon& icon, int size, const Lettering& lettering) {
    Raster picture(size, size);
    // The origin is 0 and the scale is size / 32.0, so design coordinates from 0 to 32 span the
    // whole raster.
    icon.draw(picture, {size / 32.0, 0, 0}, lettering);
    return picture;
}

} // namespace

void MakeActionIcons(const DataFolder& folder, Settings& settings, const Lettering& lettering) {
    settings.Section("Action icons");
    for (const Icon& icon : Icons()) {
        std::string file = icon.name;
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [size, key, suffix] :
             {std::tuple{16, "_SMALL", "_small"}, std::tuple{32, "_LARGE", "_large"}}) {
            const std::string path = "icons/" + file + suffix + ".png";
            // true keeps the alpha channel.
            folder.WritePng(path, Draw(icon, size, lettering), true);
            settings.Add(std::string("SPRITE_ACTION_") + icon.name + key, path, Reader::Both);
        }
    }
}
