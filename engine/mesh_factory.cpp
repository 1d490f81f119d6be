/*
 * Turns a Wavefront OBJ file into an indexed triangle geometry wrapped in a factory, and lets a
 * factory rescale that geometry. LoadMeshFactory reads the whole file into memory and hands it to
 * tinyobj with triangulation on. BuildGeometry then checks every number and index, merges corners
 * that share position, normal and texture indices, and gives the corners of faces lacking normals
 * their own vertices with a computed flat normal. Geometry is never edited in place: Scale builds
 * a new one, so meshes already holding the old pointer are untouched.
 */
#include "engine/mesh_factory.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>
#include <tiny_obj_loader.h>

namespace engine {

MeshFactory::MeshFactory(std::shared_ptr<const Geometry> geometry)
    : geometry_(std::move(geometry)) {
}

void MeshFactory::Scale(float factor) {
    if (!std::isfinite(factor) || factor == 0.0f)
        return;
    std::vector<Vec3> positions = geometry_->GetPositions();
    for (Vec3& p : positions)
        p *= factor;
    std::vector<Vec3> normals = geometry_->GetNormals();
    // Under a negative factor the transformed normal direction is the negated one, so the normals
    // are flipped; their lengths need no change.
    if (factor < 0.0f)
        for (Vec3& n : normals)
            n = -n;
    geometry_ = std::make_shared<Geometry>(std::move(positions), std::move(normals),
                                           geometry_->GetUvs(), geometry_->GetIndices());
}

namespace {

bool Finite(const std::vector<tinyobj::real_t>& values) {
    for (tinyobj::real_t v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Builds the geometry of all shapes of a parsed file; nothing on a bad index.
std::shared_ptr<const Geometry> BuildGeometry(const tinyobj::attrib_t& attrib,
                                              const std::vector<tinyobj::shape_t>& shapes) {
    // Any NaN or infinite coordinate, normal or texture value rejects the whole file.
    if (!Finite(attrib.vertices) || !Finite(attrib.normals) || !Finite(attrib.texcoords))
        return nullptr;
    // Example: 9 vertex floats give 3 vertices, so valid vertex indices are 0 to 2.
    const auto vertex_count = static_cast<long long>(attrib.vertices.size() / 3);
    const auto normal_count = static_cast<long long>(attrib.normals.size() / 3);
    const auto uv_count = static_cast<long long>(attrib.texcoords.size() / 2);

    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Corners that share position, normal and texture coordinate share a vertex.
    std::map<std::tuple<int, int, int>, std::uint32_t> shared;

    for (const tinyobj::shape_t& shape : shapes) {
        const std::vector<tinyobj::index_t>& corners = shape.mesh.indices;
        std::size_t f = 0;
        for (unsigned char face_size : shape.mesh.num_face_vertices) {
            const std::size_t face = f;
            // f advances before any skip, so later faces stay aligned with their corners;
            // non-triangles and faces running past the corner list are dropped.
            f += face_size;
            if (face_size != 3 || f > corners.size())
                continue;
            Vec3 p[3];
            bool has_normals = true;
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& c = corners[face + k];
                // Normal and texture indices may be negative, meaning absent; a vertex index must
                // always be in range.
                if (c.vertex_index < 0 || c.vertex_index >= vertex_count ||
                    c.normal_index >= normal_count || c.texcoord_index >= uv_count)
                    return nullptr;
                p[k] = Vec3(attrib.vertices[3 * c.vertex_index],
                            attrib.vertices[3 * c.vertex_index + 1],
                            attrib.vertices[3 * c.vertex_index + 2]);
                // Normals are used only when all three corners have them.
                has_normals = has_normals && c.normal_index >= 0;
            }
            // The flat normal follows the winding: corners (0,0,0), (1,0,0), (0,0,1) give
            // (0,-1,0); a degenerate triangle gets (0, 1, 0).
            Vec3 flat = glm::cross(p[1] - p[0], p[2] - p[0]);
            const float length = glm::length(flat);
            flat = length > 0.0f ? flat / length : Vec3(0, 1, 0);
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& c = corners[face + k];
                Vec2 uv(0.0f);
                if (c.texcoord_index >= 0)
                    uv = Vec2(attrib.texcoords[2 * c.texcoord_index],
                              1.0f - attrib.texcoords[2 * c.texcoord_index + 1]);
                // Corners of faces without normals are never merged, so each face keeps its own
                // flat normal.
                if (!has_normals) {
                    positions.push_back(p[k]);
                    normals.push_back(flat);
                    uvs.push_back(uv);
                    indices.push_back(static_cast<std::uint32_t>(positions.size() - 1));
                    continue;
                }
                const auto key = std::make_tuple(c.vertex_index, c.normal_index, c.texcoord_index);
                auto [it, added] =
                    shared.try_emplace(key, static_cast<std::uint32_t>(positions.size()));
                if (added) {
                    positions.push_back(p[k]);
                    normals.push_back(glm::normalize(Vec3(attrib.normals[3 * c.normal_index],
                                                          attrib.normals[3 * c.normal_index + 1],
                                                          attrib.normals[3 * c.normal_index + 2])));
                    uvs.push_back(uv);
                }
                indices.push_back(it->second);
            }
        }
    }
    if (indices.empty())
        return nullptr;
    // Normalising a zero normal from the file yields NaN; such normals are replaced by straight
    // up.
    for (Vec3& n : normals)
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
            n = Vec3(0, 1, 0);
    return std::make_shared<Geometry>(std::move(positions), std::move(normals), std::move(uvs),
                                      std::move(indices));
}

} // namespace

std::unique_ptr<MeshFactory> LoadMeshFactory(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream text;
    text << file.rdbuf();
    // A read failure other than reaching the end of the file rejects it.
    if (!file && !file.eof())
        return nullptr;
    tinyobj::ObjReaderConfig config;
    // Triangulation turns polygons into the triangles BuildGeometry needs; vertex colours are not
    // read.
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    // Parsing from text leaves out the material libraries the file names.
    if (!reader.ParseFromString(text.str(), std::string(), config))
        return nullptr;
    auto geometry = BuildGeometry(reader.GetAttrib(), reader.GetShapes());
    if (!geometry)
        return nullptr;
    return std::make_unique<MeshFactory>(std::move(geometry));
}

} // namespace engine
