#pragma once

#include "engine/transform.h"
#include "overlay/windowed_object.h"

class ModelNode;

// A displayed object of the 3D view as the shell's scene parts see it: it owns up to four model
// trees of falling detail, of which one, the current model, stands in the scene. The following
// camera rides with its current model, the frame lets it choose its level of detail, and a model
// node leads back to it as its owner. The application's object list owns these objects.
class ModelObject : public WindowedObject {
public:
    using WindowedObject::WindowedObject;

    // The model that stands in the scene now; null only while the object is being released.
    virtual ModelNode* GetCurrentModel() const = 0;
    // Chooses the model by the distance from the camera position (world coordinates).
    void UpdateLOD(const engine::Vec3& camera) override = 0;
};
