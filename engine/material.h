#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/image.h"

namespace engine {

// A named surface: a texture picture that the renderer multiplies by a mesh's colour. Texture
// rows run top to bottom; texture coordinate (0, 0) is the picture's top-left pixel.
class Material {
public:
    Material(std::string name, Image picture);

    const std::string& GetName() const { return name_; }
    const Image& GetPicture() const { return picture_; }
    // Replaces the picture; every mesh with this material shows the new one.
    void SetPicture(Image picture);
    // Changes whenever the picture does (never 0; unique over the process), so that a renderer can
    // tell a cached copy of the picture is stale.
    std::uint64_t GetSerial() const { return serial_; }

private:
    std::string name_;
    Image picture_;
    std::uint64_t serial_;
};

} // namespace engine
