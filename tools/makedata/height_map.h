#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The terrain's 8-bit height map: an island with land under every settlement and along every
// road, sea (raw heights up to 128) around it. Sample (column, row) lies at world
// x = column / (kColumns - 1) × x extent and z = row / (kRows - 1) × z extent; between samples
// heights are bilinear, as the 3D program's height function reads them.
class HeightMap {
public:
    static constexpr int kColumns = 257;
    static constexpr int kRows = 513;

    static HeightMap Generate();

    int Raw(int column, int row) const {
        return values_[static_cast<std::size_t>(row) * kColumns + column];
    }
    const std::vector<std::uint8_t>& Values() const { return values_; }

    // The bilinear raw height at a world point (clamped to the terrain).
    double RawAt(double x, double z) const;
    bool IsLand(double x, double z) const;
    // Light on the ground at a world point for a light from high x and high z (the top left of
    // the 2D map): about 1 on flat ground, less on slopes turned away.
    double Light(double x, double z) const;

private:
    std::vector<std::uint8_t> values_;
};
