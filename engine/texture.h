#pragma once

#include "engine/image.h"

#include <memory>

namespace engine {

class Renderer;

// A picture registered with the video driver for 2D drawing.
class TextureHandle {
public:
    virtual ~TextureHandle() = default;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

protected:
    TextureHandle(int width, int height) : width_(width), height_(height) {}

private:
    int width_;
    int height_;
};

// Registers pictures with the video driver.
class TextureManager {
public:
    static constexpr const char* kInterface = "iTextureManager";

    virtual ~TextureManager() = default;
    // A texture of exactly the image's pixel size, ready to be drawn; null when the driver
    // cannot hold a picture that large or the image is empty.
    virtual std::shared_ptr<TextureHandle> RegisterTexture(const Image& image) = 0;
};

// A whole texture drawn 1:1 on the canvas with its per-pixel alpha.
class Pixmap {
public:
    // A pixmap over the whole texture; null when there is no texture.
    static std::unique_ptr<Pixmap> Create(std::shared_ptr<TextureHandle> texture);

    int Width() const { return texture_->GetWidth(); }
    int Height() const { return texture_->GetHeight(); }
    // Draws the pixmap with its top-left corner at (x, y), in call order with the 2D drawing.
    void Draw(Renderer& renderer, int x, int y) const;

private:
    explicit Pixmap(std::shared_ptr<TextureHandle> texture) : texture_(std::move(texture)) {}

    std::shared_ptr<TextureHandle> texture_;
};

} // namespace engine
