#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/material.h"
#include "engine/transform.h"

namespace engine {

class MeshFactory;
class Sector;
class TerrainState;

// Mesh flags.
inline constexpr std::uint32_t kMeshInvisible = 0x08; // not drawn (nor are its children)
inline constexpr std::uint32_t kMeshNoHitBeam =
    0x40; // not hit by beams (its children still can be)

// One object of the scene: a geometry with a material and a colour, placed by its movable
// transform. A top-level mesh lies in a sector and is placed in the world; a child mesh hangs
// from a parent mesh and is placed relative to it. Meshes are shared: the scene (a sector or a
// parent) holds one reference, and the program may hold more.
class Mesh {
public:
    Mesh(std::string name, std::shared_ptr<const Geometry> geometry,
         std::shared_ptr<Material> material, bool transparent = false);
    // A mesh made from the factory's present geometry, material and transparency.
    Mesh(std::string name, const MeshFactory& factory);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& GetName() const { return name_; }
    const std::shared_ptr<const Geometry>& GetGeometry() const { return geometry_; }
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    bool IsTransparent() const { return transparent_; }

    // Multiplied with the texture when drawn; (1, 1, 1) at first.
    const Vec3& GetColour() const { return colour_; }
    void SetColour(const Vec3& colour) { colour_ = colour; }

    std::uint32_t GetFlags() const { return flags_; }
    // Sets the bits of mask to those of value; other bits stay.
    void SetFlags(std::uint32_t mask, std::uint32_t value);

    // The movable: placement relative to the parent mesh, or to the world at the top level.
    const Transform& GetTransform() const { return transform_; }
    void SetTransform(const Transform& transform);
    const Vec3& GetPosition() const { return transform_.GetOrigin(); }
    void SetPosition(const Vec3& position);
    // Replaces the rotation, keeping the position.
    void SetRotation(const Mat3& rotation) { transform_.SetRotation(rotation); }
    // Applies m after the present rotation (rotation = m * rotation), keeping the position.
    void Rotate(const Mat3& m) { transform_.RotateOther(m); }
    // Placement in the world: the parents' transforms composed with this one.
    Transform GetWorldTransform() const;

    // The parent mesh, or null at the top level or outside the scene.
    Mesh* GetParent() const { return parent_; }
    // The sector of a top-level mesh; null for a child or a mesh outside the scene.
    Sector* GetSector() const { return sector_; }

    // Children in the order they were added.
    const std::vector<std::shared_ptr<Mesh>>& GetChildren() const { return children_; }
    // Hangs the mesh from this one: it leaves its sector (or former parent) and its transform is
    // read relative to this mesh from now on. False (and nothing done) for null, this mesh or one
    // of its parents.
    bool AddChild(std::shared_ptr<Mesh> child);
    // Index of the child in GetChildren(), or -1.
    int FindChild(const Mesh& child) const;
    // Takes the child at the index, with its own children, out of this mesh and so out of the
    // scene, and returns it; null for an index out of range.
    std::shared_ptr<Mesh> RemoveChild(int index);

    // The terrain state of a terrain mesh; null for any other mesh.
    TerrainState* GetTerrain() const { return terrain_.get(); }
    void SetTerrain(std::unique_ptr<TerrainState> terrain);

    // Beam-test bookkeeping: the number of meshes in this subtree (itself included) that beams
    // can hit, and the largest distance from this mesh's origin to any point of its geometry or
    // of its children's (their rotations never change it).
    int GetHittableCount() const { return hittable_; }
    float GetReach() const;

private:
    friend class Sector;

    void AdjustHittable(int delta);
    void MarkReachDirty();
    void Detach();

    std::string name_;
    std::shared_ptr<const Geometry> geometry_;
    std::shared_ptr<Material> material_;
    bool transparent_ = false;
    Vec3 colour_{1.0f};
    std::uint32_t flags_ = 0;
    Transform transform_;
    Mesh* parent_ = nullptr;
    Sector* sector_ = nullptr;
    // Where the sector keeps this mesh, so that removing it needs no search.
    std::size_t sector_place_ = 0;
    std::vector<std::shared_ptr<Mesh>> children_;
    std::unique_ptr<TerrainState> terrain_;
    int hittable_ = 1;
    mutable float reach_ = 0.0f;
    mutable bool reach_dirty_ = true;
};

} // namespace engine
