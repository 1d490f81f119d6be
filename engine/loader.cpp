/*
 * Forwards each load to the scene or to the free loaders; the engine:: prefix picks the free
 * functions over the members of the same name.
 */
#include "engine/loader.h"

#include "engine/map_loader.h"
#include "engine/scene.h"

namespace engine {

std::shared_ptr<Material> Loader::LoadTexture(const std::string& name, const std::string& file) {
    return scene_->LoadTexture(name, file);
}

std::unique_ptr<MeshFactory> Loader::LoadMeshFactory(const std::string& file) {
    return engine::LoadMeshFactory(file);
}

bool Loader::LoadMap(const std::string& file, std::string& error) {
    return engine::LoadMap(*scene_, file, error);
}

} // namespace engine
