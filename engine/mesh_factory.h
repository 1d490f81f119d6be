#pragma once

#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/material.h"

namespace engine {

// A template that meshes are made from: its geometry, the material it hands to the meshes made
// from it, and whether they are drawn blended by the texture's alpha.
class MeshFactory {
public:
    explicit MeshFactory(std::shared_ptr<const Geometry> geometry);

    const std::shared_ptr<const Geometry>& GetGeometry() const { return geometry_; }
    // A mesh made from the factory keeps the material the factory had at that moment.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // Multiplies every vertex by the factor (a finite, non-zero one; others change nothing).
    // Meshes made before keep the old geometry.
    void Scale(float factor);

    // Meshes made afterwards are blended by their texture's alpha (true) or drawn opaque (false).
    void SetTransparent(bool transparent) { transparent_ = transparent; }
    bool IsTransparent() const { return transparent_; }

private:
    std::shared_ptr<const Geometry> geometry_;
    std::shared_ptr<Material> material_;
    bool transparent_ = false;
};

// Reads a Wavefront OBJ file (relative to the working directory) into a new, independent factory
// without a material. Polygons become triangles; texture coordinates follow the OBJ convention
// (v = 0 at the picture's bottom); faces without normals get their own flat normal. Material
// libraries the file names are not read. Nothing when the file cannot be read or holds no
// triangle or has an index or a number that is out of range.
std::unique_ptr<MeshFactory> LoadMeshFactory(const std::string& path);

} // namespace engine
