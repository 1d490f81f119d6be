#pragma once

#include "tools/scenery/towns.h"

#include <cstdint>

namespace simpeer {

// The simulated world spans x 0..400 and z 0..800 world units; the wire carries positions as
// 16-bit fractions of the 800-unit depth and headings as 1/256 of a turn.
constexpr double kWorldDepth = 800.0;

// A position in world units as the wire's X (from x) or Y (from z), rounded and clamped.
std::uint16_t WireCoordinate(double worldUnits);
// A radius in world units in the wire's 1/65535 of the depth, rounded and clamped.
std::uint16_t WireRadius(double worldUnits);
// The heading of a model that moves along (dx, dz); models face their -z axis when the heading
// is 0 and turn counter-clockwise seen from above.
std::uint8_t WireHeading(double dx, double dz);

// The towns of the scenery; a town's index in Towns() is its object id.
using scenery::Town;
using scenery::Towns;

} // namespace simpeer
