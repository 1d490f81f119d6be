// The simulation's units on the flat map: wire positions as map fractions, radii as map pixels,
// and the car sprite number of a CREATE's texture text.
#include "view2d/map_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(MapUnitsTest, WirePositionsAreFractionsOfTheMapSide) {
    struct Case {
        std::uint16_t x, y;
        float mapX, mapZ;
    };
    const Case cases[] = {
        // The right edge of the map, halfway down the square.
        {0, 0, 1.0f, 0.5f},
        {0, 65535, 0.0f, 0.5f},
        {32767, 32767, 0.5000076f, 0.0000076f},
        // Above the square's top edge.
        {65535, 0, 1.0f, -0.5f},
    };
    for (const Case& c : cases) {
        const glm::vec3 position = MapPositionOf(c.x, c.y);
        EXPECT_NEAR(position.x, c.mapX, 1e-7) << c.x << "," << c.y;
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_NEAR(position.z, c.mapZ, 1e-7) << c.x << "," << c.y;
        const glm::vec2 point = MapPointOf(c.x, c.y);
        EXPECT_EQ(point.x, position.x);
        EXPECT_EQ(point.y, position.z);
    }
}

TEST(MapUnitsTest, RadiiAreMapPixelsAtZoomOne) {
    EXPECT_EQ(MapRadiusOf(800, 65535), 800.0);
    EXPECT_EQ(MapRadiusOf(1024, 1), 1024 / 65535.0);
    EXPECT_GT(MapRadiusOf(640, 1), 0.0);
    EXPECT_EQ(MapRadiusOf(640, 0), 0.0);
    // The product is taken whole before the division.
    EXPECT_EQ(MapRadiusOf(1024, 40000), 1024 * 40000 / 65535.0);
}

TEST(MapUnitsTest, CarSpriteNumbersFromTheTextureText) {
    struct Case {
        const char* texture;
        int number;
    };
    const Case cases[] = {
        {"TEXTURE_CAR_KABINA_TEXTURE07", 7},
        {"TEXTURE_CAR_KABINA_TEXTURE03", 3},
        // Two characters at most.
        {"TEXTURE_CAR_KABINA_TEXTURE123", 12},
        {"TEXTURE_CAR2_SKELET_TEXTURE12", 12},
        {"TEXTURE_CAR2_SKELET_TEXTURE7", 7},
        {"TEXTURE_CAR_KABINA_TEXTURE25", 25},
        // Outside 1 to 25.
        {"TEXTURE_CAR_KABINA_TEXTURE00", 1},
        {"TEXTURE_CAR_KABINA_TEXTURE26", 1},
        {"TEXTURE_CAR_KABINA_TEXTURE-5", 1},
        // A sign counts as one of the two characters.
        {"TEXTURE_CAR_KABINA_TEXTURE+21", 2},
        // Blanks before the number are skipped.
        {"TEXTURE_CAR_KABINA_TEXTURE 9", 9},
        // No number, or neither prefix from the first character.
        {"", 1},
        {"TEXTURE_CAR_KABINA_TEXTURE", 1},
        {"TEXTURE_CAR_KABINA_TEXTUREx5", 1},
        {"TEXTURE_CAR3_TEXTURE05", 1},
        {" TEXTURE_CAR_KABINA_TEXTURE05", 1},
        {"texture_car_kabina_texture05", 1},
        // What follows the number does not matter.
        {"TEXTURE_CAR_KABINA_TEXTURE04_LOD1", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarSpriteNumber(c.texture), c.number) << '"' << c.texture << '"';
    // Text after an embedded zero byte is never read.
    EXPECT_EQ(CarSpriteNumber(std::string("TEXTURE_CAR_KABINA_TEXTURE\0"
                                          "09",
                                          29)),
              1);
}

} // namespace
