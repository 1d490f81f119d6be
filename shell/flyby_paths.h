#pragma once

#include "engine/transform.h"

// The paths of the 3D program's two flybys, apart from the camera that follows them, so that
// what looks along them (the data set's checks of the world's edges) sees the very same places.

// The circular flyby at an angle in degrees: on the circle of radius 650 about (200, 400), 270
// high, looking at (200, 0, 400). The angle is taken to radians with pi as 3.1415927.
engine::Vec3 CircularFlybyPosition(double degrees);

// The scripted flyby: up the line x = 0.25 z + 100, 65 high, a half-turn, back down it and a
// half-turn again, over path parameters from kScriptedFlybyStart to just before
// kScriptedFlybyEnd, where it starts again.
constexpr double kScriptedFlybyStart = -100;
constexpr double kScriptedFlybyEnd = 1814;

struct FlybyPose {
    engine::Vec3 position;
    engine::Vec3 direction; // where the camera looks, not of unit length
};

// The place and look direction at a path parameter below kScriptedFlybyEnd.
FlybyPose ScriptedFlybyPose(double t);
