#pragma once

#include "engine/image.h"

#include <memory>
#include <optional>

namespace engine {

class Canvas;
class TextureHandle;
class TextureManager;
class View;

enum class DrawMode { ThreeD, TwoD };

// The video driver's renderer: the window's frame, its 2D canvas, its texture manager and the
// GL context in which the 3D view is drawn. The null driver has every part but draws nothing.
class Renderer {
public:
    static constexpr const char* kInterface = "iGraphics3D";

    virtual ~Renderer() = default;

    // Opens the window and its context; false (after saying why on the standard output when
    // -verbose is given) when it cannot be opened.
    virtual bool Open() = 0;

    virtual std::shared_ptr<Canvas> GetDriver2D() const = 0;
    virtual TextureManager* GetTextureManager() const = 0;
    // False for the null driver: no window, no pixels.
    virtual bool HasPixels() const = 0;

    // Switches the frame's drawing between 3D (the 2D drawn so far is put on the frame first, then
    // the caller may draw with the GL context) and 2D (the canvas's mode).
    virtual void BeginDraw(DrawMode mode) = 0;
    // Draws the 3D view over the whole frame, after the 2D drawn so far (which it covers).
    virtual void DrawView(const View& view) = 0;
    // Puts everything drawn on the frame and shows it in the window; the next frame starts.
    virtual void Print() = 0;
    // Whether the renderer culls back faces (off unless turned on).
    virtual void SetBackFaceCulling(bool on) = 0;

    // Draws the texture 1:1 with its top-left corner at (x, y), in call order with the canvas.
    virtual void DrawPixmap(const TextureHandle& texture, int x, int y) = 0;

    // The frame drawn so far (before Print), rows top to bottom; nothing without pixels.
    virtual std::optional<Image> ReadPixels() = 0;
    // Waits until everything drawn so far is on the frame, for measurements; draws nothing. A
    // driver without pixels has nothing to wait for.
    virtual void Finish() {}
};

} // namespace engine
