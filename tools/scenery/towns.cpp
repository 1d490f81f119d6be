/*
 * Holds the fixed table of 25 towns with their square positions in world units and hands it out as
 * a read-only span.
 */
#include "tools/scenery/towns.h"

#include <array>

namespace scenery {

namespace {

// Being a namespace-scope constant, the table outlives every span that Towns returns, and its
// element order is the order callers see.
constexpr std::array<Town, 25> kTowns{{
    {"Robatal", 246.2, 98.6},        {"Singosari", 143.7, 169.1},   {"Kepanjen", 83.4, 184.4},
    {"Kalidawir", 99.9, 227.2},      {"Ngandong", 207.8, 320.2},    {"Ambarawa", 203.6, 371.5},
    {"Kedongwuni", 244.5, 447.6},    {"Losarang", 304.7, 556.0},    {"Cipeundeuy", 303.9, 623.9},
    {"Jampang-kulon", 203.4, 694.8}, {"Cibadak", 250.1, 687.6},     {"Pandegelang", 323.1, 725.6},
    {"Genteng", 47.8, 45.0},         {"Bondowoso", 125.3, 75.5},    {"Lumajang", 95.5, 128.9},
    {"Jombang", 181.6, 201.6},       {"Bojonegoro", 217.9, 227.7},  {"Ponorogo", 115.9, 271.3},
    {"Pati", 271.0, 309.5},          {"Purworejo", 161.2, 377.7},   {"Kuningan", 241.8, 545.7},
    {"Purwokerto", 187.9, 461.7},    {"Tasikmalaya", 178.7, 561.3}, {"Bandung", 254.3, 595.5},
    {"Jakarta", 345.7, 674.6},
}};

} // namespace

std::span<const Town> Towns() {
    return kTowns;
}

} // namespace scenery
