/*
 * Draws the viewers' sprites: logo, pointer arrow, analyser panel, dots, and map town and car
 * icons. Each one is written as a PNG and recorded under its key for the program that reads it.
 * The sprite lambda pairs writing with recording, so every file written gets a key. Town and dot
 * icons come in each size class, and car icons come in each size class for each vehicle colour
 * number.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/lettering.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/shapes.h"
#include "tools/makedata/vehicle_colours.h"

namespace {

constexpr Rgba kDot1 = Opaque(255, 200, 40); // agents that are not plain stand-ins
constexpr Rgba kDot2 = Opaque(60, 220, 255); // relays

Raster Logo(const Lettering& lettering) {
    Raster logo(128, 48);
    // Three layered rounded rectangles give a 2-pixel dark border, the body and a lighter band
    // over the top half.
    logo.FillRoundedRect(0, 0, 128, 48, 9, Opaque(20, 28, 52));
    logo.FillRoundedRect(2, 2, 126, 46, 7, Opaque(38, 64, 118));
    logo.FillRoundedRect(2, 2, 126, 22, 7, Opaque(56, 88, 150));
    // A road with a truck on it under the name.
    logo.FillRect(8, 38, 120, 40, Opaque(196, 178, 132));
    // Scale 0.6 turns the 20 × 14 truck box into 12 × 8.4 pixels at x 100 to 112 and y 29 to 37.4,
    // just above the road at y 38.
    shapes::Truck(logo, {0.6, 100, 29}, Opaque(200, 40, 40));
    lettering.DrawCentred(logo, "tavril", 28, 56, 20, Opaque(255, 255, 255));
    return logo;
}

Raster Dot(int size, Rgba colour) {
    Raster dot(size, size);
    const double c = size / 2.0;
    dot.FillCircle(c, c, c, shapes::kInk);
    // The ink rim is size / 8 thick but at least one pixel: 1 for size 8, 1.875 for size 15.
    dot.FillCircle(c, c, c - std::max(1.0, size / 8.0), colour);
    return dot;
}

// The batch window's pointer: a downward arrow whose tip touches the bottom edge.
Raster BatchArrow() {
    Raster arrow(16, 12);
    // The white triangle inside the ink one leaves a border, and the ink tip at (8, 12) touches
    // the bottom edge.
    arrow.FillPolygon({{0, 0}, {16, 0}, {8, 12}}, shapes::kInk);
    arrow.FillPolygon({{2.5, 1}, {13.5, 1}, {8, 9.5}}, Opaque(255, 255, 255));
    return arrow;
}

// The communication analyser's panel: dark and a little see-through, with a faint band behind
// every second row (rows are 24 pixels apart, the first text line at y = 24).
Raster AnalyserBackground() {
    Raster panel(1280, 456, Rgba{14, 18, 30, 224});
    // Rows 0, 2 and so on up to 16 give nine bands, each 24 pixels high; row 0's band spans 12 to
    // 36 around the first text line.
    for (int row = 0; row < 18; row += 2)
        panel.FillRect(0, 24 * row + 12, 1280, 24 * row + 36, Rgba{40, 48, 72, 96});
    // A 2-pixel light line closes off the panel's bottom.
    panel.FillRect(0, 454, 1280, 456, Rgba{120, 130, 160, 255});
    return panel;
}

// A few buildings, wider than tall, so windows 15 pixels above the centre stay clear of it.
Raster Town(int width, int height) {
    Raster town(width, height);
    // 28 design units span the width, and yScale stretches vertical design units so 22 fill the
    // height: for 16 × 13, scale is about 0.571 and yScale about 1.034.
    const Frame f{width / 28.0, 0, 0};
    const double yScale = height / 22.0 / f.scale;
    // At small scales the outline is one pixel, 1 / scale design units: for the 16-pixel town that
    // is 1.75.
    const double line = std::max(0.9, 1 / f.scale); // at least one pixel of outline
    const auto box = [&](double x0, double y0, double x1, double y1, Rgba c) {
        // Only y coordinates take yScale; the outline margin is added unscaled.
        shapes::Rect(town, f, x0 - line, y0 * yScale - line, x1 + line, y1 * yScale + line,
                     shapes::kInk);
        shapes::Rect(town, f, x0, y0 * yScale, x1, y1 * yScale, c);
    };
    box(2, 9, 10, 21, Opaque(214, 196, 160));
    box(18, 11, 26, 21, Opaque(196, 170, 140));
    box(9, 2, 19, 21, Opaque(238, 228, 206));
    // Four floors of two windows each on the middle building.
    for (int floor = 0; floor < 4; ++floor)
        for (int col = 0; col < 2; ++col)
            shapes::Rect(town, f, 11 + col * 4.2, (4.5 + floor * 4) * yScale, 13 + col * 4.2,
                         (6.5 + floor * 4) * yScale, Opaque(70, 90, 130));
    shapes::Rect(town, f, 4, 12 * yScale, 8, 14 * yScale, Opaque(70, 90, 130));
    shapes::Rect(town, f, 20, 14 * yScale, 24, 16 * yScale, Opaque(70, 90, 130));
    return town;
}

Raster Car(int width, int height, Rgba body) {
    Raster car(width, height);
    // Scale width / 20 makes the truck fill the width, and the offset centres its 14-unit height:
    // for 14 × 10, scale 0.7 gives 9.8 pixels and an offset of 0.1.
    shapes::Truck(car, {width / 20.0, 0, (height - 14 * width / 20.0) / 2}, body);
    return car;
}

struct SizeClass {
    const char* key;
    const char* file;
    // Town and car sizes are pixel width and height; dot is the dot's diameter.
    int town[2];
    int car[2];
    int dot;
};

constexpr SizeClass kSizeClasses[] = {
    {"SMALL", "small", {16, 13}, {10, 7}, 8},
    {"MEDIUM", "medium", {22, 17}, {14, 10}, 11},
    {"LARGE", "large", {28, 22}, {20, 14}, 15},
};

} // namespace

void MakeSprites(const DataFolder& folder, Settings& settings, const Lettering& lettering) {
    settings.Section("Sprites");
    const auto sprite = [&](const std::string& key, const std::string& file, const Raster& picture,
                            Reader reader) {
        folder.WritePng(file, picture, true);
        settings.Add(key, file, reader);
    };
    sprite("SPRITE_LOGO", "sprites/logo.png", Logo(lettering), Reader::Both);
    sprite("SPRITE_BATCH_ARROW", "sprites/batch_arrow.png", BatchArrow(), Reader::Both);
    sprite("SPRITE_COMANALYZER_BG", "sprites/analyser.png", AnalyserBackground(), Reader::Both);
    sprite("SPRITE_DOT1", "sprites/dot1.png", Dot(8, kDot1), Reader::Viewer3D);
    sprite("SPRITE_DOT2", "sprites/dot2.png", Dot(8, kDot2), Reader::Viewer3D);

    settings.Section("Map sprites");
    for (const SizeClass& s : kSizeClasses) {
        // key suffixes the setting, and file suffixes the PNG name.
        const std::string key = s.key, file = s.file;
        sprite("SPRITE_CITY_" + key, "sprites/town_" + file + ".png", Town(s.town[0], s.town[1]),
               Reader::Viewer2D);
        sprite("SPRITE_DOT1_" + key, "sprites/dot1_" + file + ".png", Dot(s.dot, kDot1),
               Reader::Viewer2D);
        sprite("SPRITE_DOT2_" + key, "sprites/dot2_" + file + ".png", Dot(s.dot, kDot2),
               Reader::Viewer2D);
    }
    for (int n = 1; n <= kVehicleColourCount; ++n) {
        char number[8];
        // %02d pads the number to two digits, so n = 3 gives SPRITE_CAR03_SMALL and
        // sprites/car03_small.png.
        std::snprintf(number, sizeof number, "%02d", n);
        for (const SizeClass& s : kSizeClasses)
            sprite(std::string("SPRITE_CAR") + number + "_" + s.key,
                   std::string("sprites/car") + number + "_" + s.file + ".png",
                   Car(s.car[0], s.car[1], VehicleColour(n)), Reader::Viewer2D);
    }
}
