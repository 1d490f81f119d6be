#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/mesh_factory.h"

namespace fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteText(const std::string& path, const std::string& text);

struct Rgba {
    std::uint8_t r, g, b, a;
};
// Writes a PNG whose pixel (x, y) (y from the top) is pixel(x, y).
void WritePng(const std::string& path, int width, int height,
              const std::function<Rgba(int x, int y)>& pixel);

// An axis-aligned box from lo to hi in model space, 12 triangles.
std::shared_ptr<const engine::Geometry> Box(const engine::Vec3& lo, const engine::Vec3& hi);
// A factory of a cube of the given half size around the model origin.
engine::MeshFactory Cube(float half);

} // namespace fixtures
