/*
 * Keeps the mesh tree consistent: a parent holds shared references to its children while each
 * child keeps a raw back pointer, and two cached values flow upward along those pointers. The
 * hittable count is adjusted on every ancestor whenever a subtree joins, leaves or changes its
 * beam flag. The reach is marked dirty up the chain whenever a child moves, joins or leaves, and
 * is recomputed lazily on the next GetReach.
 */
#include "engine/mesh.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/mesh_factory.h"
#include "engine/sector.h"
#include "engine/terrain.h"

namespace engine {

Mesh::Mesh(std::string name, std::shared_ptr<const Geometry> geometry,
           std::shared_ptr<Material> material, bool transparent)
    : name_(std::move(name)), geometry_(std::move(geometry)), material_(std::move(material)),
      transparent_(transparent) {
}

Mesh::Mesh(std::string name, const MeshFactory& factory)
    : Mesh(std::move(name), factory.GetGeometry(), factory.GetMaterial(), factory.IsTransparent()) {
}

// Children may outlive this mesh through other references, so their back pointers are cleared
// rather than left dangling.
Mesh::~Mesh() {
    for (const auto& child : children_)
        child->parent_ = nullptr;
}

void Mesh::SetFlags(std::uint32_t mask, std::uint32_t value) {
    // Only a change of the no-hit bit moves the counts; setting it on a hittable mesh subtracts 1
    // from it and from every ancestor.
    const bool was_hittable = (flags_ & kMeshNoHitBeam) == 0;
    flags_ = (flags_ & ~mask) | (value & mask);
    const bool hittable = (flags_ & kMeshNoHitBeam) == 0;
    if (hittable != was_hittable)
        AdjustHittable(hittable ? 1 : -1);
}

void Mesh::SetTransform(const Transform& transform) {
    transform_ = transform;
    // The parent's reach depends on where this mesh sits; this mesh's own reach, measured from its
    // own origin, does not.
    if (parent_)
        parent_->MarkReachDirty();
}

void Mesh::SetPosition(const Vec3& position) {
    transform_.SetOrigin(position);
    if (parent_)
        parent_->MarkReachDirty();
}

Transform Mesh::GetWorldTransform() const {
    Transform world = transform_;
    // Example: a parent at (10, 0, 0) without rotation and a child at (1, 0, 0) place the child at
    // (11, 0, 0) in the world.
    for (const Mesh* m = parent_; m; m = m->parent_)
        world = m->transform_ * world;
    return world;
}

bool Mesh::AddChild(std::shared_ptr<Mesh> child) {
    if (!child)
        return false;
    // Refusing this mesh and its ancestors keeps the tree free of cycles.
    for (const Mesh* m = this; m; m = m->parent_)
        if (m == child.get())
            return false;
    // Detach runs while the child's old parent or sector is still recorded; the whole subtree's
    // count then moves here.
    child->Detach();
    child->parent_ = this;
    AdjustHittable(child->hittable_);
    children_.push_back(std::move(child));
    MarkReachDirty();
    return true;
}

int Mesh::FindChild(const Mesh& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<Mesh> Mesh::RemoveChild(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size())
        return nullptr;
    std::shared_ptr<Mesh> child = std::move(children_[index]);
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    AdjustHittable(-child->hittable_);
    MarkReachDirty();
    return child;
}

void Mesh::SetTerrain(std::unique_ptr<TerrainState> terrain) {
    terrain_ = std::move(terrain);
}

float Mesh::GetReach() const {
    if (reach_dirty_) {
        float reach = geometry_ ? geometry_->GetRadius() : 0.0f;
        for (const auto& child : children_)
            reach = std::max(reach, glm::length(child->GetPosition()) + child->GetReach());
        reach_ = reach;
        reach_dirty_ = false;
    }
    return reach_;
}

void Mesh::AdjustHittable(int delta) {
    for (Mesh* m = this; m; m = m->parent_)
        m->hittable_ += delta;
}

// A dirty mesh has only dirty parents, so the walk may stop at the first dirty one.
void Mesh::MarkReachDirty() {
    for (Mesh* m = this; m && !m->reach_dirty_; m = m->parent_)
        m->reach_dirty_ = true;
}

// Takes the mesh out of wherever it hangs (sector or parent) without destroying it.
void Mesh::Detach() {
    if (parent_) {
        Mesh* parent = parent_;
        const int index = parent->FindChild(*this);
        // The caller holds its own reference, so the mesh outlives the removal.
        parent->RemoveChild(index);
    } else if (sector_) {
        sector_->RemoveMesh(*this);
    }
}

} // namespace engine
