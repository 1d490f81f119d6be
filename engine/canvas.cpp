/*
 * Packs a clamped RGB triple into 0xRRGGBB, red highest; never negative.
 */
#include "engine/canvas.h"

#include <algorithm>

namespace engine {

int Canvas::FindRGB(int r, int g, int b) const {
    return (std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) | std::clamp(b, 0, 255);
}

} // namespace engine
