/*
 * Builds test inputs on disk and in memory. TempDir is a uniquely named temporary folder removed
 * with its contents on destruction, and files go into it through WriteText and WritePng. Box gives
 * each of its 8 corners from the bits of the corner's index and joins them into 12 triangles, and
 * Cube centres such a box on the origin for a MeshFactory.
 */
#include "scene_fixtures.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fixtures {

TempDir::TempDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Random numbers name the folder; create_directory returns false if the name is taken, so
        // up to 100 names are tried before giving up.
        path_ = base / ("engine-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, so the destructor cannot throw.
    std::filesystem::remove_all(path_, ignored);
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void WritePng(const std::string& path, int width, int height,
              const std::function<Rgba(int x, int y)>& pixel) {
    // Four bytes per pixel, rows from the top, so a row is width * 4 bytes, the stride passed to
    // stbi_write_png.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            std::uint8_t* out = &data[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    if (!stbi_write_png(path.c_str(), width, height, 4, data.data(), width * 4))
        throw std::runtime_error("cannot write " + path);
}

std::shared_ptr<const engine::Geometry> Box(const engine::Vec3& lo, const engine::Vec3& hi) {
    using engine::Vec3;
    std::vector<Vec3> positions;
    for (int i = 0; i < 8; ++i)
        positions.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    // Every normal is +y and every uv zero; only the positions and indices vary with the
    // arguments.
    std::vector<Vec3> normals(8, Vec3(0, 1, 0));
    std::vector<engine::Vec2> uvs(8, engine::Vec2(0));
    std::vector<std::uint32_t> indices = {
        0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, // z faces
        0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, // y faces
        0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5, // x faces
    };
    return std::make_shared<engine::Geometry>(positions, normals, uvs, indices);
}

engine::MeshFactory Cube(float half) {
    return engine::MeshFactory(Box(engine::Vec3(-half), engine::Vec3(half)));
}

} // namespace fixtures
