#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An 8-bit RGBA picture, rows top to bottom, 4 bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Reads a PNG, JPEG, BMP or TGA file (relative to the working directory) into RGBA; nothing when
// the file is missing or not a picture. Throws std::bad_alloc when there is no memory to decode or
// hold the picture, as every allocation of the program does, so that the program can tell the
// two apart.
std::optional<Image> LoadImage(const std::string& path);

} // namespace engine
