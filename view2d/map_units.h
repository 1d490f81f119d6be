#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

// The simulation's units on the flat map. The map is a square of w × w pixels at zoom 1; a wire
// position (X, Y) lies 1 - Y / 65535 of its side right of its left edge and 0.5 - X / 65535 of
// it below its top edge, so X up to 32767 falls in the square's upper half and larger X values
// above the square. Every result is computed in double precision.

// The map position (x, 0, z) of a wire position, as fractions of the map's side.
glm::vec3 MapPositionOf(std::uint16_t x, std::uint16_t y);
// The same place as a point (x, y) of the map's width and height.
glm::vec2 MapPointOf(std::uint16_t x, std::uint16_t y);
// A wire radius in map pixels at zoom 1 on a map of that width: width × radius in integers,
// divided by 65535.
double MapRadiusOf(int mapWidth, std::uint16_t radius);

// The number (1 to 25) of the car sprites of a CREATE's texture text: the two-character number
// after "TEXTURE_CAR_KABINA_TEXTURE", else after "TEXTURE_CAR2_SKELET_TEXTURE", as scanf reads
// "%02d" there (blanks, then a sign and digits, two characters at most); 1 when neither prefix
// starts the text, no number follows, or the number lies outside 1 to 25.
int CarSpriteNumber(std::string_view texture);
