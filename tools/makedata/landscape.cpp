/*
 * Turns height-map readings into ground colours. Land takes its colour from a piecewise ramp over
 * raw heights, then is scaled by the map's slope light. The sea floor blends toward kDeepWater the
 * deeper it lies below the coast.
 */
#include "tools/makedata/landscape.h"

#include <algorithm>
#include <iterator>

namespace landscape {

namespace {

struct Stop {
    double raw;
    Rgba colour;
};

constexpr Stop kLandRamp[] = {
    {129, Opaque(214, 200, 150)}, {132, Opaque(170, 180, 110)}, {136, Opaque(118, 160, 80)},
    {150, Opaque(96, 142, 64)},   {175, Opaque(82, 120, 58)},   {195, Opaque(122, 114, 72)},
    {215, Opaque(140, 122, 96)},  {235, Opaque(156, 150, 144)}, {250, Opaque(214, 212, 208)},
};

// Linear between the two stops around the height. Anything at or below 129 takes the first stop's
// colour, and anything above 250 takes the last; for example, 142 lies 6/14 of the way from the
// 136 stop to the 150 stop.
Rgba Ramp(double raw) {
    if (raw <= kLandRamp[0].raw)
        return kLandRamp[0].colour;
    for (size_t i = 1; i < std::size(kLandRamp); ++i)
        if (raw <= kLandRamp[i].raw) {
            const Stop& a = kLandRamp[i - 1];
            const Stop& b = kLandRamp[i];
            return Mix(a.colour, b.colour, (raw - a.raw) / (b.raw - a.raw));
        }
    return kLandRamp[std::size(kLandRamp) - 1].colour;
}

} // namespace

Rgba Land(const HeightMap& heights, double x, double z) {
    // The light is clamped to 0.45–1.25, so steep shaded slopes never go black and lit ones
    // brighten by at most a quarter.
    return Scale(Ramp(heights.RawAt(x, z)), std::clamp(heights.Light(x, z), 0.45, 1.25));
}

Rgba Water(const HeightMap& heights, double x, double z) {
    // Depth grows from 0 at raw 128.5 to full at 122.5; for example, raw 125.5 gives 0.5.
    const double depth = std::clamp((128.5 - heights.RawAt(x, z)) / 6, 0.0, 1.0);
    return Mix(Opaque(96, 140, 176), kDeepWater, depth);
}

} // namespace landscape
