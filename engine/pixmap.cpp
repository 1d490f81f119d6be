/*
 * Wraps a texture handle in a Pixmap drawn by the renderer; Create gives null for a null handle.
 */
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

std::unique_ptr<Pixmap> Pixmap::Create(std::shared_ptr<TextureHandle> texture) {
    if (!texture)
        return nullptr;
    return std::unique_ptr<Pixmap>(new Pixmap(std::move(texture)));
}

void Pixmap::Draw(Renderer& renderer, int x, int y) const {
    renderer.DrawPixmap(*texture_, x, y);
}

} // namespace engine
