#pragma once

#include "engine/transform.h"

// Where the following camera stands and what it looks at, both in the followed object's model
// coordinates.
class CameraViewpoint {
public:
    CameraViewpoint(const engine::Vec3& eyeOffset, const engine::Vec3& targetOffset)
        : eyeOffset_(eyeOffset), targetOffset_(targetOffset) {}

    const engine::Vec3& GetEyeOffset() const { return eyeOffset_; }
    const engine::Vec3& GetTargetOffset() const { return targetOffset_; }

private:
    engine::Vec3 eyeOffset_;
    engine::Vec3 targetOffset_;
};
