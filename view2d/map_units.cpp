#include "view2d/map_units.h"

#include <cstdio>
#include <string>

namespace {

// A wire position or radius is this many parts of the map's side.
constexpr double kParts = 65535.0;

constexpr int kFirstCar = 1;
constexpr int kLastCar = 25;

// The number after the pattern's text, as sscanf converts it, or nothing.
bool ScanNumber(const std::string& text, const char* pattern, int& number) {
    return std::sscanf(text.c_str(), pattern, &number) == 1;
}

} // namespace

glm::vec3 MapPositionOf(std::uint16_t x, std::uint16_t y) {
    return {static_cast<float>(1.0 - y / kParts), 0.0f, static_cast<float>(0.5 - x / kParts)};
}

glm::vec2 MapPointOf(std::uint16_t x, std::uint16_t y) {
    return {static_cast<float>(1.0 - y / kParts), static_cast<float>(0.5 - x / kParts)};
}

double MapRadiusOf(int mapWidth, std::uint16_t radius) {
    return (mapWidth * radius) / kParts;
}

int CarSpriteNumber(std::string_view texture) {
    const std::string text(texture);
    int number = 0;
    if (!ScanNumber(text, "TEXTURE_CAR_KABINA_TEXTURE%02d", number) &&
        !ScanNumber(text, "TEXTURE_CAR2_SKELET_TEXTURE%02d", number))
        return kFirstCar;
    return number < kFirstCar || number > kLastCar ? kFirstCar : number;
}
