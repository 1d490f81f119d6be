/*
 * RecordingCanvas turns each 2D drawing call into one line of text in calls, and also keeps the
 * numbers of every drawn line in lines. RecordingRenderer owns one such canvas and hands it out as
 * its 2D driver. It appends "view" and "pixmap" entries to the same calls list, so a test sees 2D
 * and 3D drawing in a single order. Culling switches are kept in culling. Its textures only carry
 * a size, and no pixels are ever read back.
 */
#pragma once

// A video driver for tests that writes down every drawing call as a line of text.

#include "engine/canvas.h"
#include "engine/renderer.h"
#include "engine/texture.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class RecordingCanvas final : public engine::Canvas {
public:
    explicit RecordingCanvas(std::shared_ptr<engine::FontServer> fonts)
        : fonts_(std::move(fonts)) {}

    // The calls in drawing order; DrawBox(1, 2, 3, 4, 5) gives "box 1 2 3 4 5". The renderer
    // appends here too.
    std::vector<std::string> calls;
    // The canvas's size: 640 × 480 unless a test sets another before the application starts.
    int width = 640;
    int height = 480;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // Clearing is not recorded, so calls holds only what was drawn.
    void Clear(int) override {}
    // %g prints floats in short form, so 2.0 shows as "2" and 1.5 as "1.5".
    void DrawLine(float x1, float y1, float x2, float y2, int colour) override {
        calls.push_back(Format("line %g %g %g %g %d", x1, y1, x2, y2, colour));
        lines.push_back({x1, y1, x2, y2});
    }
    void DrawBox(int x, int y, int w, int h, int colour) override {
        calls.push_back(Format("box %d %d %d %d %d", x, y, w, h, colour));
    }
    void DrawPixel(int x, int y, int colour) override {
        calls.push_back(Format("pixel %d %d %d", x, y, colour));
    }
    // The font is not recorded. The text is appended after formatting, so it is never read as a
    // format and the 256-character buffer does not cut it.
    void Write(const engine::Font&, int x, int y, int fg, int bg, std::string_view text) override {
        calls.push_back(Format("write %d %d %d %d ", x, y, fg, bg) + std::string(text));
    }
    bool HasNativeWindow() const override { return false; }
    void SetTitle(const std::string&) override {}
    void AllowResize(bool) override {}
    std::shared_ptr<engine::FontServer> GetFontServer() const override { return fonts_; }

    struct Line {
        float x1, y1, x2, y2;
    };
    // The same lines as the "line" entries in calls, as floats, for tests that compare coordinates
    // rather than text.
    std::vector<Line> lines;

private:
    // snprintf stops at 255 characters and always ends the text, so a longer entry is cut short
    // rather than overrunning text.
    template <class... T> static std::string Format(const char* format, T... args) {
        char text[256];
        std::snprintf(text, sizeof text, format, args...);
        return text;
    }
    std::shared_ptr<engine::FontServer> fonts_;
};

class RecordingRenderer final : public engine::Renderer {
public:
    explicit RecordingRenderer(std::shared_ptr<engine::FontServer> fonts)
        : canvas(std::make_shared<RecordingCanvas>(std::move(fonts))) {}

    std::shared_ptr<RecordingCanvas> canvas;

    bool Open() override { return true; }
    std::shared_ptr<engine::Canvas> GetDriver2D() const override { return canvas; }
    // The getter is const but returns a non-const pointer, which is why textures_ is mutable.
    engine::TextureManager* GetTextureManager() const override { return &textures_; }
    bool HasPixels() const override { return false; }
    void BeginDraw(engine::DrawMode) override {}
    void DrawView(const engine::View&) override { canvas->calls.push_back("view"); }
    void Print() override {}
    void SetBackFaceCulling(bool on) override { culling.push_back(on); }
    // Recorded as "pixmap WxH x y", e.g. a 2 × 3 texture at (10, 20) gives "pixmap 2x3 10 20".
    void DrawPixmap(const engine::TextureHandle& t, int x, int y) override {
        canvas->calls.push_back("pixmap " + std::to_string(t.GetWidth()) + "x" +
                                std::to_string(t.GetHeight()) + " " + std::to_string(x) + " " +
                                std::to_string(y));
    }
    std::optional<engine::Image> ReadPixels() override { return std::nullopt; }

    std::vector<bool> culling;

private:
    // A handle that only knows its size; it holds no pixels.
    struct Texture final : engine::TextureHandle {
        Texture(int w, int h) : TextureHandle(w, h) {}
    };
    struct Textures final : engine::TextureManager {
        // Makes a handle with the image's width and height and ignores its pixels.
        std::shared_ptr<engine::TextureHandle> RegisterTexture(const engine::Image& i) override {
            return std::make_shared<Texture>(i.width, i.height);
        }
    };
    mutable Textures textures_;
};
