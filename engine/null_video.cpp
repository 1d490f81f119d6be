/*
 * Provides a renderer that keeps up the interfaces but draws nothing: its canvas, texture manager
 * and renderer accept every call and discard it, reporting only sizes. It is built from the video
 * parts, taking its canvas size from the environment once at construction and sharing the given
 * font server. The canvas, the texture manager and the font server are each handed out only when
 * IsWithheld does not report their interface, so callers can be exercised without one of them.
 */
#include "engine/canvas.h"
#include "engine/texture.h"
#include "engine/video_drivers.h"

namespace engine {

namespace {

class NullCanvas final : public Canvas {
public:
    NullCanvas(int width, int height, std::shared_ptr<FontServer> fonts)
        : width_(width), height_(height), fonts_(std::move(fonts)) {}

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void Clear(int) override {}
    void DrawLine(float, float, float, float, int) override {}
    void DrawBox(int, int, int, int, int) override {}
    void DrawPixel(int, int, int) override {}
    void Write(const Font&, int, int, int, int, std::string_view) override {}
    bool HasNativeWindow() const override { return false; }
    void SetTitle(const std::string&) override {}
    void AllowResize(bool) override {}
    std::shared_ptr<FontServer> GetFontServer() const override {
        return IsWithheld(FontServer::kInterface) ? nullptr : fonts_;
    }

private:
    int width_;
    int height_;
    std::shared_ptr<FontServer> fonts_;
};

class NullTexture final : public TextureHandle {
public:
    NullTexture(int width, int height) : TextureHandle(width, height) {}
};

class NullTextureManager final : public TextureManager {
public:
    std::shared_ptr<TextureHandle> RegisterTexture(const Image& image) override {
        // Images that FitsTexture rejects against kMaxTextureSide give no handle; accepted ones
        // keep only their width and height.
        if (!FitsTexture(image, kMaxTextureSide))
            return nullptr;
        return std::make_shared<NullTexture>(image.width, image.height);
    }
};

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(const VideoParts& parts)
        : canvas_(std::make_shared<NullCanvas>(parts.environment->Width(),
                                               parts.environment->Height(), parts.fontServer)) {}

    bool Open() override { return true; }
    std::shared_ptr<Canvas> GetDriver2D() const override {
        return IsWithheld(Canvas::kInterface) ? nullptr : canvas_;
    }
    TextureManager* GetTextureManager() const override {
        return IsWithheld(TextureManager::kInterface) ? nullptr : &textures_;
    }
    bool HasPixels() const override { return false; }
    void BeginDraw(DrawMode) override {}
    void DrawView(const View&) override {}
    void Print() override {}
    void SetBackFaceCulling(bool) override {}
    void DrawPixmap(const TextureHandle&, int, int) override {}
    std::optional<Image> ReadPixels() override { return std::nullopt; }

private:
    std::shared_ptr<NullCanvas> canvas_;
    // Mutable so that the const GetTextureManager can return a non-const pointer to it.
    mutable NullTextureManager textures_;
};

} // namespace

std::shared_ptr<Renderer> MakeNullRenderer(const VideoParts& parts) {
    return std::make_shared<NullRenderer>(parts);
}

} // namespace engine
