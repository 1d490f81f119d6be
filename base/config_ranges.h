#pragma once

#include <optional>
#include <string_view>

// The range that a real number of the configuration must lie in, both ends included.
struct RealRange {
    double min;
    double max;
};

// Positions, distances and heights of the world, in its units (the island spans about a
// thousand): far beyond any world, and precise to a tenth of a unit in a float.
inline constexpr RealRange kWorldRange{-1.0e6, 1.0e6};
// Seconds that a communication line or an action icon lasts: at most a day.
inline constexpr RealRange kSecondsRange{0.0, 86400.0};

struct RealKey {
    std::string_view key;
    RealRange range;
};

// Every real-number key of the programs with its range, chosen from what the value is used for.
// A value outside it, or one that is not finite, would give positions, angles or frame counts
// that are not finite; the README lists the same ranges.
inline constexpr RealKey kRealKeys[] = {
    {"CONNECTION_TIMEOUT", kSecondsRange},
    {"ACTION_TIMEOUT", kSecondsRange},
    // World units (tavril3d) or pixels (tavril2d) per frame, added up once per frame.
    {"ACTION_SPEED_COEF", {-1000.0, 1000.0}},
    {"ACTION_ICON_THRESHOLD", kWorldRange},
    {"CAR1_LOD_THRESHOLD1", kWorldRange},
    {"CAR1_LOD_THRESHOLD2", kWorldRange},
    {"CAR1_LOD_THRESHOLD3", kWorldRange},
    {"CAR2_LOD_THRESHOLD1", kWorldRange},
    {"CAR2_LOD_THRESHOLD2", kWorldRange},
    {"CAR2_LOD_THRESHOLD3", kWorldRange},
    {"CITY_LOD_THRESHOLD1", kWorldRange},
    {"CITY_LOD_THRESHOLD2", kWorldRange},
    {"CITY_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE1_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE1_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE1_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE2_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE2_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE2_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE3_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE3_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE3_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE4_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE4_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE4_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE5_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE5_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE5_LOD_THRESHOLD3", kWorldRange},
    {"HOUSE6_LOD_THRESHOLD1", kWorldRange},
    {"HOUSE6_LOD_THRESHOLD2", kWorldRange},
    {"HOUSE6_LOD_THRESHOLD3", kWorldRange},
    {"PALMTREE_LOD_THRESHOLD1", kWorldRange},
    {"PALMTREE_LOD_THRESHOLD2", kWorldRange},
    {"PALMTREE_LOD_THRESHOLD3", kWorldRange},
    {"TERRAIN_LOD_THRESHOLD1", kWorldRange},
    {"TERRAIN_LOD_THRESHOLD2", kWorldRange},
    // Zero or less places models untilted.
    {"TERR_CALC_STEP", kWorldRange},
    // A step of 0.64 times the speed, sped up at most tenfold while a key is held, a frame.
    {"CAMERA_SPEED_MOVE", {0.0, 1000.0}},
    // A turn of 0.02 times the speed radians, sped up at most fourfold, a frame.
    {"CAMERA_SPEED_ROT", {0.0, 100.0}},
    {"CAMERA_XMIN", kWorldRange},
    {"CAMERA_XMAX", kWorldRange},
    {"CAMERA_YMIN", kWorldRange},
    {"CAMERA_YMAX", kWorldRange},
    {"CAMERA_ZMIN", kWorldRange},
    {"CAMERA_ZMAX", kWorldRange},
    // Degrees a second: at most one turn a frame, which is what the angle's wrap takes back.
    {"CAMERA_FLYBY1_SPEED", {0.0, 360.0}},
    // Path units a second along a path of 1,914: from the end the flyby starts again.
    {"CAMERA_FLYBY2_SPEED", {0.0, 2000.0}},
    {"WINDOW_FILTER_DIST_CARS", kWorldRange},
    {"WINDOW_FILTER_DIST_CITIES", kWorldRange},
    {"WINDOW_FILTER_DIST_CHARTS", kWorldRange},
    {"WINDOW_FILTER_DIST_DETAILS", kWorldRange},
};

// The range of a real-number key, or nothing for a key that is not one.
constexpr std::optional<RealRange> FindRealRange(std::string_view key) {
    for (const RealKey& entry : kRealKeys) {
        if (entry.key == key)
            return entry.range;
    }
    return std::nullopt;
}

// The range of a real-number key; evaluated when the program is compiled (ConfigNumber's
// constructor is consteval), a key without a range does not compile. Not consteval itself: clang
// before 15 calls it at run time from a consteval constructor in a default member initializer.
constexpr RealRange RangeOfRealKey(std::string_view key) {
    const std::optional<RealRange> range = FindRealRange(key);
    if (!range)
        throw "a real-number key needs its range in kRealKeys";
    return *range;
}
