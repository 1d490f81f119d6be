#pragma once

#include <memory>
#include <string>

#include "engine/material.h"
#include "engine/mesh_factory.h"

namespace engine {

class Scene;

// The loader of the engine's files, all relative to the working directory: textures into the
// scene's materials, mesh factories and maps.
class Loader {
public:
    static constexpr const char* kInterface = "iLoader";

    explicit Loader(std::shared_ptr<Scene> scene) : scene_(std::move(scene)) {}

    // The picture file becomes the scene's material `name` (see Scene::LoadTexture); null when
    // the file is no picture, and std::bad_alloc when there is no memory for it.
    std::shared_ptr<Material> LoadTexture(const std::string& name, const std::string& file);
    // A new, independent factory from an OBJ file (see LoadMeshFactory); null when unreadable.
    std::unique_ptr<MeshFactory> LoadMeshFactory(const std::string& file);
    // Clears the scene and loads the map into it (see LoadMap); false with the reason in error.
    bool LoadMap(const std::string& file, std::string& error);

private:
    std::shared_ptr<Scene> scene_;
};

} // namespace engine
