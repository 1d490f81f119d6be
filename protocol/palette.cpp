/*
 * Turns the fixed RGB list into canvas colours once, through CreatePalette and the canvas's own
 * lookup, and keeps them in a table. GetPaletteColor and ColorFromCode only read that table, so
 * both give 0 until CreatePalette has run.
 */
#include "protocol/palette.h"

namespace {

// Indexed by the PaletteColor value; zero-initialised, so any read before CreatePalette yields 0.
std::array<int, kPaletteSize> g_palette{};

// What the colour codes 1 to 10 stand for.
constexpr std::array<PaletteColor, 10> kCodeColors = {
    PaletteColor::Red,    PaletteColor::Green,    PaletteColor::Blue,   PaletteColor::Magenta,
    PaletteColor::Yellow, PaletteColor::Cyan,     PaletteColor::Orange, PaletteColor::LightBlue,
    PaletteColor::Brown,  PaletteColor::LightTan,
};

} // namespace

const std::array<PaletteRGB, kPaletteSize> kPaletteRGB = {{
    {0, 0, 0},       // black
    {255, 255, 255}, // white
    {80, 80, 80},    // dark gray
    {128, 128, 128}, // gray
    {255, 0, 0},     // red
    {0, 255, 0},     // green
    {0, 100, 255},   // blue
    {255, 0, 255},   // magenta
    {255, 255, 0},   // yellow
    {0, 255, 255},   // cyan
    {255, 165, 0},   // orange
    {198, 226, 255}, // light blue
    {139, 35, 35},   // brown
    {255, 222, 173}, // light tan
}};

void CreatePalette(const std::function<int(int, int, int)>& findRGB) {
    // Entry i of kPaletteRGB fills slot i, so the RGB list must follow PaletteColor's order.
    for (int i = 0; i < kPaletteSize; ++i)
        g_palette[i] = findRGB(kPaletteRGB[i].red, kPaletteRGB[i].green, kPaletteRGB[i].blue);
}

int GetPaletteColor(PaletteColor color) {
    return g_palette[static_cast<int>(color)];
}

int ColorFromCode(int code, int defaultColor) {
    // Codes are 1-based: code 3 reads kCodeColors[2], Blue; 0 or 11 give defaultColor.
    if (code < 1 || code > static_cast<int>(kCodeColors.size()))
        return defaultColor;
    return GetPaletteColor(kCodeColors[code - 1]);
}
