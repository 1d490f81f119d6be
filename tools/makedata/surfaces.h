#pragma once

#include <cstdint>

#include "tools/makedata/raster.h"

// Square pictures of plain materials for model textures.
namespace surfaces {

// A colour with a fine grain of brighter and darker pixels.
Raster Grain(int size, Rgba colour, double strength, std::uint32_t seed);
// Boards running across the picture, `count` of them, with dark gaps.
Raster Planks(int size, Rgba wood, int count, std::uint32_t seed);
// The picture halved in size `times` times (for the further levels of detail of a texture).
Raster Halved(const Raster& picture, int times);

} // namespace surfaces
