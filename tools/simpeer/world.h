#pragma once

#include <cstdint>
#include <span>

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

// A town of the scenery: its name and where its base stands, among its houses.
struct Town {
    const char* name;
    double x;
    double z;
};

// The 25 towns, in a fixed order.
std::span<const Town> Towns();

} // namespace simpeer
