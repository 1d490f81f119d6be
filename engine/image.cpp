/*
 * Decodes a picture with stb_image, forced to four channels. Through image_memory's per-thread
 * refusal flag it throws std::bad_alloc when decoding failed for lack of memory.
 */
#include "engine/image.h"

#include "engine/image_memory.h"

#include <stb/stb_image.h>

#include <cstring>
#include <memory>
#include <new>

namespace engine {

std::optional<Image> LoadImage(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The flag is cleared first so that an earlier refusal on this thread is not counted.
    image_memory::ForgetRefusals();
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    // The decoder gave up for want of memory, not for the file's sake.
    if (!data && image_memory::WasRefused())
        throw std::bad_alloc();
    if (!data || w <= 0 || h <= 0)
        return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    std::memcpy(image.rgba.data(), data.get(), image.rgba.size());
    return image;
}

} // namespace engine
