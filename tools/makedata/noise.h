#pragma once

#include <cstdint>

// Repeatable pseudo-random values: the same arguments always give the same result, so the data
// set comes out byte for byte the same on every run.

// A value in [0, 1) for a lattice point.
double Hash01(int x, int y, std::uint32_t seed);
// Smooth value noise in [-1, 1]; one lattice cell per unit.
double ValueNoise(double x, double y, std::uint32_t seed);
// Octaves of value noise, each twice as fine and half as strong; about [-1, 1].
double Fractal(double x, double y, int octaves, std::uint32_t seed);
