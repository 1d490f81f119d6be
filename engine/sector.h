#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh.h"
#include "engine/transform.h"

namespace engine {

class MeshFactory;

// What a beam hit first.
struct BeamHit {
    std::shared_ptr<Mesh> mesh; // the mesh itself, a child mesh where a child was hit
    Vec3 point;                 // world point of the hit
    float fraction = 0.0f;      // how far along the beam, 0 at its start and 1 at its end
};

// A named part of the world with its top-level meshes.
class Sector {
public:
    explicit Sector(std::string name) : name_(std::move(name)) {}
    ~Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    const std::string& GetName() const { return name_; }

    // Top-level meshes in the order they came; children are reached through their parents.
    const std::vector<std::shared_ptr<Mesh>>& GetMeshes() const;
    // The first top-level mesh of that name (exact, case-sensitive), or null.
    std::shared_ptr<Mesh> FindMesh(std::string_view name) const;

    // Makes a mesh from the factory (its present geometry, material and transparency) at the top
    // level of this sector at the position, unturned.
    std::shared_ptr<Mesh> CreateMesh(const MeshFactory& factory, std::string name,
                                     const Vec3& position = Vec3(0.0f));
    // Puts a mesh at the top level of this sector; it leaves wherever it was.
    void AddMesh(std::shared_ptr<Mesh> mesh);
    // Takes a top-level mesh of this sector, with its children, out of the scene; false when it
    // is not one. Constant time, amortised: the mesh knows its place in the sector.
    bool RemoveMesh(const Mesh& mesh);

    // The mesh that the segment start -> end meets first, testing every triangle at the meshes'
    // present placements, children included. Meshes flagged kMeshNoHitBeam are passed through
    // (their children are tested on their own flags). A hit exactly at the end does not count.
    std::optional<BeamHit> HitBeam(const Vec3& start, const Vec3& end) const;

private:
    // Closes the gaps that removed meshes left, keeping the order; every mesh learns its new
    // place.
    void Compact() const;

    std::string name_;
    // The top-level meshes in order, with a null left where one was removed until the gaps are
    // closed: when they outnumber the meshes, or when the list is asked for.
    mutable std::vector<std::shared_ptr<Mesh>> meshes_;
    mutable std::size_t gaps_ = 0;
};

} // namespace engine
