#pragma once

#include <cstdint>

namespace simpeer {

// A small deterministic generator (SplitMix64): the same seed gives the same world on every
// machine and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // An integer in [0, n) for n > 0.
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
    // An integer in [low, high].
    int Between(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
    // A real number in [low, high).
    double Real(double low, double high) {
        return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
    }
    bool Chance(double probability) { return Real(0, 1) < probability; }

private:
    std::uint64_t state_;
};

} // namespace simpeer
