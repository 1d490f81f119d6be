#pragma once

#include "tools/makedata/raster.h"

// The 25 vehicle colours. Colour n (1 to 25) paints the truck cabins and bandit car frames of
// texture number n in the 3D program and the car sprites of number n in the 2D program.
constexpr int kVehicleColourCount = 25;
Rgba VehicleColour(int n);
