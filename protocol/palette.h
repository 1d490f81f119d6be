#pragma once

#include <array>
#include <cstdint>
#include <functional>

// The fixed colours of every overlay drawing, as canvas colour values. They exist from the start
// of the run call on and never change.
enum class PaletteColor {
    Black,
    White,
    DarkGray,
    Gray,
    Red,
    Green,
    Blue,
    Magenta,
    Yellow,
    Cyan,
    Orange,
    LightBlue,
    Brown,
    LightTan,
};

inline constexpr int kPaletteSize = 14;

struct PaletteRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The RGB of each palette colour, in the order of PaletteColor.
extern const std::array<PaletteRGB, kPaletteSize> kPaletteRGB;

// Makes the canvas colour of every palette colour with the canvas's own colour lookup (red,
// green, blue from 0 to 255 → colour value). Called once, on the main thread, before anything
// is drawn or received.
void CreatePalette(const std::function<int(int, int, int)>& findRGB);

// The canvas colour of a palette colour (0 before CreatePalette).
int GetPaletteColor(PaletteColor color);

// The palette colour of a colour code of the wire (1 red, 2 green, 3 blue, 4 magenta, 5 yellow,
// 6 cyan, 7 orange, 8 light blue, 9 brown, 10 light tan); any other code gives the caller's
// default.
int ColorFromCode(int code, int defaultColor);
