/*
 * Reads the data set the build wrote, for the tests. It locates the data folder from a build-time
 * macro, reads configuration files into key-to-value maps, and uses tinyobjloader to summarise OBJ
 * meshes as vertex bounds, face count and whether all faces are triangles with texture
 * coordinates.
 */
#include "tests/tools/data_set.h"

#include <algorithm>
#include <fstream>
#include <tiny_obj_loader.h>

std::filesystem::path DataFolderPath() {
    return TAVRIL_DATA_DIR;
}

std::map<std::string, std::string> ReadConfig(const std::filesystem::path& file) {
    std::map<std::string, std::string> entries;
    // A file that cannot be opened yields no lines and so an empty map.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        const size_t eq = line.find('=');
        // The line is split at the first '=', so a value may itself contain '='. Lines without '='
        // are skipped, nothing is trimmed, and emplace keeps the first of two equal keys.
        if (eq != std::string::npos)
            entries.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return entries;
}

ObjSummary ReadObj(const std::filesystem::path& file) {
    ObjSummary summary;
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    // Triangulation is off, so faces keep their own corner counts and allFacesTriangles can see
    // quads.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, file.c_str(), nullptr,
                          false)) {
        summary.error = error.empty() ? "cannot parse" : error;
        return summary;
    }
    // These sentinels stay as they are when the file has no vertices, leaving low above high.
    summary.low = {1e9f, 1e9f, 1e9f};
    summary.high = {-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i + 2 < attrib.vertices.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            summary.low[a] = std::min(summary.low[a], attrib.vertices[i + a]);
            summary.high[a] = std::max(summary.high[a], attrib.vertices[i + a]);
        }
    for (const tinyobj::shape_t& shape : shapes) {
        for (const unsigned char corners : shape.mesh.num_face_vertices)
            summary.allFacesTriangles = summary.allFacesTriangles && corners == 3;
        // This counts faces of any corner count; it equals the triangle count only while
        // allFacesTriangles holds.
        summary.triangles += shape.mesh.num_face_vertices.size();
        for (const tinyobj::index_t& index : shape.mesh.indices)
            summary.everyCornerTextured = summary.everyCornerTextured && index.texcoord_index >= 0;
    }
    return summary;
}
