#pragma once

// Internal to the engine: the OpenGL driver's 3D renderer.

#include <memory>

namespace engine {

class View;

// Draws a view with OpenGL 3.3 core: the sky colour, then every mesh of the camera's sector (its
// children placed relative to it) through the camera's perspective, textured, multiplied by the
// mesh's colour and shaded by one fixed light from above; both sides of every triangle; terrain
// blocks with their own materials, each at its level of detail and left out when it cannot show
// (unless the terrain is drawn whole). Meshes flagged kMeshInvisible are skipped with their
// children.
// Every call, construction and destruction included, needs the GL context current.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the view over the whole framebuffer of that size in pixels (the camera's picture
    // scaled to it). Leaves depth testing, blending and culling off, and no program, vertex array
    // or sampler bound. Draws nothing when the shaders cannot be built.
    void Draw(const View& view, int framebuffer_width, int framebuffer_height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
