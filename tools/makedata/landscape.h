#pragma once

#include "tools/makedata/height_map.h"
#include "tools/makedata/raster.h"

// Colours of the ground, shared by the terrain textures and the map pictures so both show the
// same island.
namespace landscape {

// Sea on the 2D map: the 2D program's background colour, so the map meets it seamlessly.
constexpr Rgba kMapSea = Opaque(75, 96, 142);
constexpr Rgba kRoad = Opaque(196, 178, 132);
// Deep water in the 3D view: the sea at the terrain's rim and beyond it.
constexpr Rgba kDeepWater = Opaque(52, 84, 138);

// The lit colour of land at a world point (the point must be land).
Rgba Land(const HeightMap& heights, double x, double z);
// The colour of the sea floor seen through the water in the 3D view.
Rgba Water(const HeightMap& heights, double x, double z);

} // namespace landscape
