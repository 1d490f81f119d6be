#pragma once

#include <array>
#include <string_view>

// One house of the scenery around the towns: its type (1 to 6), its name, its place in world
// units of the map (not scaled by the terrain's size) and its heading in radians.
struct TownHouse {
    int type;
    std::string_view name;
    double x;
    double z;
    double heading;
};

// The 51 houses of the scenery, in the order in which they are made.
extern const std::array<TownHouse, 51> kTownHouses;
