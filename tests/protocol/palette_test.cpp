/*
 * Checks that CreatePalette asks a colour callback for fourteen RGB triples in a fixed order and
 * keeps what it returns, and that ColorFromCode maps codes 1 to 10 onto palette entries. Any other
 * code returns the default the caller passes in.
 */
#include "protocol/palette.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// A canvas colour that spells out its RGB, so each result can be traced to its triple.
int Pack(int red, int green, int blue) {
    // Red goes in bits 16 to 23, green in 8 to 15 and blue below, so Pack(255, 165, 0) is
    // 0xFFA500.
    return red << 16 | green << 8 | blue;
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePalette([this](int red, int green, int blue) {
            // Each request is recorded, and the packed triple is returned, so GetPaletteColor
            // yields that same packed value.
            asked_.push_back(Pack(red, green, blue));
            return Pack(red, green, blue);
        });
    }

    std::vector<int> asked_;
};

TEST_F(PaletteTest, MakesTheFourteenColoursInOrder) {
    const std::vector<int> expected = {
        Pack(0, 0, 0),     Pack(255, 255, 255), Pack(80, 80, 80),  Pack(128, 128, 128),
        Pack(255, 0, 0),   Pack(0, 255, 0),     Pack(0, 100, 255), Pack(255, 0, 255),
        Pack(255, 255, 0), Pack(0, 255, 255),   Pack(255, 165, 0), Pack(198, 226, 255),
        Pack(139, 35, 35), Pack(255, 222, 173),
    };
    EXPECT_EQ(asked_, expected);
    EXPECT_EQ(GetPaletteColor(PaletteColor::White), Pack(255, 255, 255));
    EXPECT_EQ(GetPaletteColor(PaletteColor::LightTan), Pack(255, 222, 173));
}

TEST_F(PaletteTest, ColourCodesAndTheirFallback) {
    const std::vector<std::pair<int, PaletteColor>> codes = {
        {1, PaletteColor::Red},       {2, PaletteColor::Green},     {3, PaletteColor::Blue},
        {4, PaletteColor::Magenta},   {5, PaletteColor::Yellow},    {6, PaletteColor::Cyan},
        {7, PaletteColor::Orange},    {8, PaletteColor::LightBlue}, {9, PaletteColor::Brown},
        {10, PaletteColor::LightTan},
    };
    // Packed colours are never negative, so a negative default cannot be confused with a palette
    // entry.
    constexpr int kDefault = -7;
    for (const auto& [code, color] : codes)
        EXPECT_EQ(ColorFromCode(code, kDefault), GetPaletteColor(color)) << code;
    // 0 and 11 sit just outside the mapped codes 1 to 10.
    for (int code : {0, 11, 255, -1})
        EXPECT_EQ(ColorFromCode(code, kDefault), kDefault) << code;
}

} // namespace
