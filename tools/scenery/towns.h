#pragma once

#include <span>

// The island's towns, as both the data set's generator and the simulation stand-in place them.
namespace scenery {

// A town: its name and its square, where the simulation stands the town and the 3D program lays
// its base, amid its houses (a few units beside a village's single house); in world units, x from
// 0 to 400 and z from 0 to 800.
struct Town {
    const char* name;
    double x;
    double z;
};

// The 25 towns in the stand-in's order, which gives each town its object id (Robatal 0 to
// Jakarta 24).
std::span<const Town> Towns();

} // namespace scenery
