/*
 * Deterministic noise in three layers with no shared state. Hash01 mixes a lattice point and a
 * seed into a value in [0, 1). ValueNoise smoothly interpolates the hashes of the four lattice
 * corners around a point. Fractal sums several octaves of ValueNoise.
 */
#include "tools/makedata/noise.h"

#include <cmath>

double Hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Dividing the 32-bit hash by 2^32 maps it into [0, 1), since even 2^32 − 1 stays below 1.
    return h / 4294967296.0;
}

double ValueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    // The smoothstep 3t² − 2t³ has zero slope at cell edges, so neighbouring cells join without
    // creases; t = 0.5 gives 0.5.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    // The bilinear blend lies in [0, 1] and is rescaled to [-1, 1].
    return (top + (bottom - top) * sy) * 2 - 1;
}

double Fractal(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave adds i to the seed, so its lattice values differ from the other octaves',
        // not just its scale.
        sum += ValueNoise(x, y, seed + i) * amplitude;
        weight += amplitude;
        amplitude *= 0.5;
        x *= 2;
        y *= 2;
    }
    // Dividing by the summed amplitudes keeps the range near [-1, 1]; with three octaves the
    // weight is 1 + 0.5 + 0.25 = 1.75.
    return sum / weight;
}
