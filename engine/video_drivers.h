#pragma once

// Internal to the engine: the two video drivers behind the Renderer interface.

#include "engine/environment.h"
#include "engine/event_queue.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/keyboard.h"
#include "engine/renderer.h"

#include <cstddef>
#include <memory>

namespace engine {

// The window's pieces every driver is made of.
struct VideoParts {
    const Environment* environment = nullptr;
    std::shared_ptr<FontServer> fontServer;
    std::shared_ptr<EventQueue> queue;
    std::shared_ptr<KeyboardDriver> keyboard;
};

// An SDL window with an OpenGL 3.3 core context; Open puts its input into the queue each frame.
std::shared_ptr<Renderer> MakeOpenGLRenderer(const VideoParts& parts);
// No window and no pixels; everything else behaves as with a window.
std::shared_ptr<Renderer> MakeNullRenderer(const VideoParts& parts);

// Largest texture side both drivers accept, so that they agree on every picture.
constexpr int kMaxTextureSide = 16384;

// Whether a texture can be made of the image: a whole picture (width × height × 4 bytes) with
// neither side below 1 or above maxSide.
inline bool FitsTexture(const Image& image, int maxSide) {
    return image.width > 0 && image.height > 0 && image.width <= maxSide &&
           image.height <= maxSide &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

} // namespace engine
