/*
 * Keeps the scene's materials in a name-ordered map and its sectors and camera positions in
 * vectors. Adding by an existing name reuses that entry instead of making a duplicate.
 */
#include "engine/scene.h"

#include <utility>

namespace engine {

// An existing material gets the new picture in place, so every holder of the shared material sees
// it; only an unknown name makes a new one.
std::shared_ptr<Material> Scene::AddMaterial(const std::string& name, Image picture) {
    auto it = materials_.find(name);
    if (it != materials_.end()) {
        it->second->SetPicture(std::move(picture));
        return it->second;
    }
    auto material = std::make_shared<Material>(name, std::move(picture));
    materials_.emplace(name, material);
    return material;
}

std::shared_ptr<Material> Scene::LoadTexture(const std::string& name, const std::string& file) {
    // A failed load returns before AddMaterial, leaving any material of that name unchanged.
    auto picture = LoadImage(file);
    if (!picture)
        return nullptr;
    return AddMaterial(name, std::move(*picture));
}

std::shared_ptr<Material> Scene::FindMaterial(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<Sector> Scene::CreateSector(const std::string& name) {
    // FindSector searches linearly by name, so each creation costs time in the number of sectors.
    if (auto sector = FindSector(name))
        return sector;
    sectors_.push_back(std::make_shared<Sector>(name));
    return sectors_.back();
}

std::shared_ptr<Sector> Scene::FindSector(std::string_view name) const {
    for (const auto& sector : sectors_)
        if (sector->GetName() == name)
            return sector;
    return nullptr;
}

void Scene::AddCameraPosition(CameraPosition position) {
    camera_positions_.push_back(std::move(position));
}

void Scene::Clear() {
    materials_.clear();
    sectors_.clear();
    camera_positions_.clear();
    sky_ = Vec3(0.0f);
}

namespace {

// Prepares this mesh's geometry and then recurses into its children; a mesh without geometry is
// only passed through.
void PrepareTree(const Mesh& mesh) {
    if (mesh.GetGeometry())
        mesh.GetGeometry()->Prepare();
    for (const auto& child : mesh.GetChildren())
        PrepareTree(*child);
}

} // namespace

// Walks every sector's top-level meshes, with PrepareTree reaching their descendants.
void Scene::Prepare() const {
    for (const auto& sector : sectors_)
        for (const auto& mesh : sector->GetMeshes())
            PrepareTree(*mesh);
}

} // namespace engine
