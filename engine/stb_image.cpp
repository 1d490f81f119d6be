// The system's image decoder, compiled here on its own so that a ThreadSanitizer build can leave
// it out of the checks (see CMakeLists.txt). Its blocks come from the program's heap through
// image_memory.h.
#include "engine/image_memory.h"

#define STBI_MALLOC(bytes) engine::image_memory::Allocate(bytes)
#define STBI_REALLOC_SIZED(block, oldBytes, newBytes)                                              \
    engine::image_memory::Reallocate(block, oldBytes, newBytes)
#define STBI_FREE(block) engine::image_memory::Free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
