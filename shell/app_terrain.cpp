/*
 * Answers the terrain's height at a world x and z through the height function InitTerrain cached,
 * giving 0 before it is set.
 */
#include "engine/terrain.h"
#include "shell/app_base.h"

double AppBase::TerrainHeight(double x, double z) const {
    if (heightFunction_ == nullptr)
        return 0.0;
    // Off the terrain the nearest edge answers (not a number counts as off, at 0).
    double u = x * terrainFactors_.x, v = z * terrainFactors_.z;
    // With an xExtent of 1024, x = 2048 gives u = 2, which is clamped to 1, and x = -5 gives 0.
    u = u > 0.0 ? (u < 1.0 ? u : 1.0) : 0.0;
    v = v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
    return static_cast<double>(
               heightFunction_->GetHeight(static_cast<float>(u), static_cast<float>(v))) *
           terrainSize_.y;
}

double AppBase::TerrainHeightClamped(double x, double z) const {
    if (heightFunction_ == nullptr)
        return 0.0;
    // Off the terrain, for a NaN, or where the raw height is under 128, the answer is this floor
    // of 128 times the vertical scale.
    const double floor = 128.0 * terrainSize_.y;
    const double u = terrainFactors_.x * x, v = terrainFactors_.z * z;
    if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0))
        return floor;
    const double raw = heightFunction_->GetHeight(static_cast<float>(u), static_cast<float>(v));
    return raw < 128.0 ? floor : raw * terrainSize_.y;
}
