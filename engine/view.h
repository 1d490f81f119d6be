#pragma once

#include "engine/camera.h"
#include "engine/scene.h"

namespace engine {

// The full-screen 3D view: what its camera sees of the scene, on the sky colour. The frame draws
// it through the video driver (the null driver draws nothing).
class View {
public:
    View(Scene& scene, int width, int height) : scene_(scene), camera_(width, height) {}

    Scene& GetScene() const { return scene_; }
    Camera& GetCamera() { return camera_; }
    const Camera& GetCamera() const { return camera_; }

private:
    Scene& scene_;
    Camera camera_;
};

} // namespace engine
