#include "engine/image.h"

#include <stb/stb_image.h>

#include <cstring>
#include <memory>
#include <new>

namespace engine {

std::optional<Image> LoadImage(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    if (!data || w <= 0 || h <= 0)
        return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    // A picture that there is no memory to hold cannot be loaded, as one that the decoder could
    // not make room for.
    try {
        image.rgba.resize(static_cast<size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::memcpy(image.rgba.data(), data.get(), image.rgba.size());
    return image;
}

} // namespace engine
