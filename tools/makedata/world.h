#pragma once

#include <string>
#include <vector>

// The world the default map shows: its extent, the settlements the 3D program builds its town
// houses around, and the roads between them.
namespace world {

constexpr double kExtentX = 400;      // x runs from 0 to 400
constexpr double kExtentZ = 800;      // z runs from 0 to 800; wire positions scale by it
constexpr int kBlocksX = 4;           // terrain blocks along x
constexpr int kBlocksZ = 8;           // terrain blocks along z
constexpr double kBlockSize = 100;    // world units per block side
constexpr double kHeightScale = 0.15; // world units per raw height step
constexpr int kSeaLevel = 128;        // raw heights up to this are sea
constexpr double kSquareRadius = 6;   // a town's square: the paved disc of the town base
constexpr int kOpenSea = 121;         // raw height of the sea floor at the terrain's rim and beyond

enum class Size { Village, Town, City };

struct Settlement {
    std::string name;
    Size size;
    double x, z;             // the centre: the centroid of its houses
    double squareX, squareZ; // where the simulation stands its town: the centre, or beside a
                             // village's single house
};

// Every town of the scenery (tools/scenery/towns.h), in its order.
const std::vector<Settlement>& Settlements();

struct Road {
    double x0, z0, x1, z1;
};

// Every road as a straight stretch between two settlement centres.
const std::vector<Road>& Roads();

} // namespace world
