// Cost of drawing with the OpenGL driver on an offscreen window (llvmpipe where there is no GPU):
// one frame of 10,000 lines, 1,000 texts or 1,000 sprites, put on the frame and waited for
// (each iteration reads back one frame of 640 x 480 pixels, measured alone as the baseline).

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/startup.h"
#include "engine/texture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Members are destroyed in reverse order, so the sprite, font, canvas and renderer are released
// before the environment that created them.
struct Window {
    std::unique_ptr<engine::Environment> env;
    std::shared_ptr<engine::Renderer> renderer;
    std::shared_ptr<engine::Canvas> canvas;
    std::shared_ptr<engine::Font> font;
    std::unique_ptr<engine::Pixmap> sprite;

    bool Open() {
        const char* args[] = {"bench", "-video=opengl", "-canvas=offscreen", "-mode=640x480"};
        env = std::make_unique<engine::Environment>(4, args);
        // If the video plugin or the application cannot be opened, Open returns false and Frames
        // skips the benchmark with an error.
        if (!engine::RequestPlugins(*env, {engine::kPluginVideo}) || !engine::OpenApplication(*env))
            return false;
        renderer = env->Query<engine::Renderer>();
        canvas = renderer->GetDriver2D();
        font = canvas->GetFontServer()->LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                 10);
        engine::Image image;
        image.width = image.height = 32;
        // A 32 x 32 RGBA image with every channel set to 128.
        image.rgba.assign(32 * 32 * 4, 128);
        sprite = engine::Pixmap::Create(renderer->GetTextureManager()->RegisterTexture(image));
        // Open also fails when the font file at the fixed path cannot be loaded or the sprite
        // cannot be created.
        return font && sprite;
    }
    // Reading the pixels back waits for the frame to be drawn, and DoNotOptimize keeps the read
    // from being dropped.
    void Finish() { benchmark::DoNotOptimize(renderer->ReadPixels()); }
};

// Each benchmark opens its own window, then every iteration clears, draws and reads back;
// EmptyFrame measures only the clear and the read-back.
template <class Draw> void Frames(benchmark::State& state, Draw draw) {
    Window window;
    if (!window.Open()) {
        state.SkipWithError("no offscreen OpenGL window");
        return;
    }
    for (auto _ : state) {
        window.canvas->Clear(0);
        draw(window);
        window.Finish();
    }
}

void EmptyFrame(benchmark::State& state) {
    Frames(state, [](Window&) {});
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

void TenThousandLines(benchmark::State& state) {
    Frames(state, [](Window& w) {
        // The 0.5 and 479.5 ends fall on pixel centres of the top and bottom rows, and i % 640
        // keeps x on screen.
        for (int i = 0; i < 10000; ++i)
            w.canvas->DrawLine(float(i % 640), 0.5f, float((i * 7) % 640), 479.5f,
                               w.canvas->FindRGB(i & 255, 255, 0));
    });
}
BENCHMARK(TenThousandLines)->Unit(benchmark::kMillisecond);

void ThousandTexts(benchmark::State& state) {
    Frames(state, [](Window& w) {
        // The moduli keep every text start inside the 640 x 480 frame, leaving 80 pixels to the
        // right and 10 below.
        for (int i = 0; i < 1000; ++i)
            w.canvas->Write(*w.font, (i * 37) % 560, (i * 13) % 470,
                            w.canvas->FindRGB(255, 255, 255), -1, "Agent " + std::to_string(i));
    });
}
BENCHMARK(ThousandTexts)->Unit(benchmark::kMillisecond);

void ThousandSprites(benchmark::State& state) {
    Frames(state, [](Window& w) {
        // Sprite positions stop 32 pixels short of each edge, so a 32 x 32 sprite at x = 607 ends
        // at 639.
        for (int i = 0; i < 1000; ++i)
            w.sprite->Draw(*w.renderer, (i * 37) % 608, (i * 13) % 448);
    });
}
BENCHMARK(ThousandSprites)->Unit(benchmark::kMillisecond);

// The three kinds interleaved one by one: the order is kept, so batches break at each sprite.
void InterleavedThousandEach(benchmark::State& state) {
    Frames(state, [](Window& w) {
        for (int i = 0; i < 1000; ++i) {
            w.canvas->DrawLine(0.5f, float(i % 480), 639.5f, float((i * 3) % 480), 0xFFFF00);
            w.canvas->Write(*w.font, (i * 37) % 560, (i * 13) % 470, 0xFFFFFF, -1, "Agent");
            w.sprite->Draw(*w.renderer, (i * 37) % 608, (i * 13) % 448);
        }
    });
}
BENCHMARK(InterleavedThousandEach)->Unit(benchmark::kMillisecond);

} // namespace
