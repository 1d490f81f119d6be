/*
 * Computes the camera places and look directions of the circular and scripted flybys from an angle
 * or a path parameter.
 */
#include "shell/flyby_paths.h"

#include <cmath>

engine::Vec3 CircularFlybyPosition(double degrees) {
    // Pi is a float literal here, promoted to double.
    const double radians = degrees * 3.1415927f / 180.0;
    return engine::Vec3(static_cast<float>(200 + 650 * std::cos(radians)), 270.0f,
                        static_cast<float>(400 + 650 * std::sin(radians)));
}

FlybyPose ScriptedFlybyPose(double t) {
    // On the first leg, t = 400 gives the position (200, 65, 400).
    if (t < 700)
        return {engine::Vec3(static_cast<float>(0.25 * t + 100), 65.0f, static_cast<float>(t)),
                engine::Vec3(0.3f, -0.5f, 1.0f)};
    if (t < 857) {
        // The turns' places go through single precision.
        const auto z = static_cast<float>(t);
        // From t = 700 to 857 the look angle falls by 0.02 per unit, from 1.27934 to about -1.86,
        // which is a half-turn.
        const double b = 1.27934 - (t - 700) * 0.02;
        return {
            engine::Vec3(0.25f * z + 100.0f, 65.0f, z),
            engine::Vec3(static_cast<float>(std::cos(b)), -0.48f, static_cast<float>(std::sin(b)))};
    }
    if (t < 1657) {
        // Past 857, z runs back down; t = 1000 gives z = 714.
        const double z = 857 - (t - 857);
        return {engine::Vec3(static_cast<float>(0.25 * z + 100), 65.0f, static_cast<float>(z)),
                engine::Vec3(-0.3f, -0.5f, -1.0f)};
    }
    const auto z = static_cast<float>(857 - (t - 857));
    // At t = 1814, z reaches -100 and the position is (75, 65, -100), the same as at the start
    // parameter of -100, so the loop closes.
    const double b = 4.42093 - (t - 1657) * 0.02;
    return {engine::Vec3(0.25f * z + 100.0f, 65.0f, z),
            engine::Vec3(static_cast<float>(std::cos(b)), -0.48f, static_cast<float>(std::sin(b)))};
}
