/*
 * Converts world-unit positions, radii and movement directions to the wire's 16-bit and 8-bit
 * values, rounding to the nearest step and clamping into range.
 */
#include "tools/simpeer/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simpeer {

namespace {

constexpr double kWireUnitsPerWorldUnit = 65536.0 / kWorldDepth;

std::uint16_t Clamped16(double value) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

} // namespace

std::uint16_t WireCoordinate(double worldUnits) {
    return Clamped16(worldUnits * kWireUnitsPerWorldUnit);
}

std::uint16_t WireRadius(double worldUnits) {
    return Clamped16(worldUnits * 65535.0 / kWorldDepth);
}

std::uint8_t WireHeading(double dx, double dz) {
    double heading = std::atan2(-dx, -dz);
    long steps = std::lround(heading / (2.0 * std::numbers::pi) * 256.0);
    // atan2 gives -pi to pi, so steps run from -128 to 128. The double modulo folds them into 0 to
    // 255; for example, -64 becomes 192 and 128 stays 128.
    return static_cast<std::uint8_t>(((steps % 256) + 256) % 256);
}

} // namespace simpeer
