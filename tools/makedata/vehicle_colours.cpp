/*
 * Maps a colour number from 1 to kVehicleColourCount to a fixed opaque colour from a table.
 */
#include "tools/makedata/vehicle_colours.h"

#include <stdexcept>
#include <string>

Rgba VehicleColour(int n) {
    static constexpr Rgba kColours[kVehicleColourCount] = {
        Opaque(200, 40, 40),   Opaque(40, 80, 200),   Opaque(40, 150, 60),   Opaque(230, 200, 40),
        Opaque(235, 130, 30),  Opaque(130, 60, 170),  Opaque(30, 160, 170),  Opaque(235, 235, 235),
        Opaque(50, 50, 55),    Opaque(230, 110, 170), Opaque(130, 80, 40),   Opaque(120, 130, 40),
        Opaque(30, 40, 110),   Opaque(120, 30, 50),   Opaque(150, 210, 50),  Opaque(100, 170, 230),
        Opaque(170, 175, 180), Opaque(200, 160, 60),  Opaque(215, 195, 150), Opaque(30, 90, 50),
        Opaque(170, 120, 220), Opaque(240, 140, 120), Opaque(60, 210, 190),  Opaque(90, 100, 120),
        Opaque(200, 30, 120),
    };
    // Numbers are one-based, so 0 or 26 throw instead of indexing outside the table.
    if (n < 1 || n > kVehicleColourCount)
        throw std::out_of_range("no vehicle colour " + std::to_string(n));
    return kColours[n - 1];
}
