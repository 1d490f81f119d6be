/*
 * Implements the OpenGL video driver on top of SDL. GLRenderer owns a shared GLDevice holding the
 * window, the GL context, the drawable size and the 2D compositor. It hands that same device to
 * its GLCanvas and, through GLTextureManager, to every GLTexture, so the device is destroyed only
 * when the last of them lets go. Canvas calls queue 2D work in the compositor, and the renderer
 * flushes that queue before anything that needs the frame as drawn so far: a 3D view, a swap, a
 * pixel read or glFinish. Open must succeed before drawing, since it makes the window and context
 * and registers the input pump.
 */
#include "engine/canvas.h"
#include "engine/gl_compositor.h"
#include "engine/gl_program.h"
#include "engine/scene_renderer.h"
#include "engine/texture.h"
#include "engine/unseen_window.h"
#include "engine/video_drivers.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace engine {

namespace {

// The window, its GL context and the 2D compositor; shared by the renderer, its canvas and every
// texture, so the context outlives every GL object made in it.
struct GLDevice {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set only once SDL_InitSubSystem succeeds, so the destructor quits the video subsystem only
    // when it was started.
    bool videoInitialised = false;
    // Drawable size in pixels from SDL_GL_GetDrawableSize, which can exceed the window size on
    // high-density displays; the canvas reports it and the 3D view is drawn at it.
    int width = 0;
    int height = 0;
    // Stays 0 until OpenWindow reads GL_MAX_TEXTURE_SIZE from the context.
    GLint maxTextureSide = 0;
    GLCompositor compositor;
    // Made at the first 3D view drawn.
    std::unique_ptr<SceneRenderer> scene;

    // Releases in the reverse order of making: the scene renderer and the compositor's GL objects
    // while the context still exists, then the context, the window and the video subsystem; each
    // step is skipped when Open never got that far.
    ~GLDevice() {
        if (context != nullptr) {
            scene.reset();
            compositor.Release();
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr)
            SDL_DestroyWindow(window);
        if (videoInitialised)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// A picture in the compositor's atlas: on a shared page when it is small, else in a texture of
// its own.
class GLTexture final : public TextureHandle {
public:
    // The pixels go into the atlas at construction, and the held device keeps the compositor alive
    // until the destructor takes the region out again.
    GLTexture(std::shared_ptr<GLDevice> device, const Image& image)
        : TextureHandle(image.width, image.height), device_(std::move(device)),
          region_(
              device_->compositor.GetAtlas().Place(image.width, image.height, image.rgba.data())) {}
    ~GLTexture() override {
        // Removal is given the same width and height the image was placed with.
        device_->compositor.GetAtlas().Remove(region_, GetWidth(), GetHeight());
    }
    const AtlasRegion& Region() const { return region_; }

private:
    std::shared_ptr<GLDevice> device_;
    AtlasRegion region_;
};

class GLTextureManager final : public TextureManager {
public:
    explicit GLTextureManager(std::shared_ptr<GLDevice> device) : device_(std::move(device)) {}

    std::shared_ptr<TextureHandle> RegisterTexture(const Image& image) override {
        // Returns null when FitsTexture refuses the image at the smaller of the context's limit
        // and kMaxTextureSide; Pixmap::Create turns that null into no pixmap.
        if (!FitsTexture(image, std::min<int>(device_->maxTextureSide, kMaxTextureSide)))
            return nullptr;
        return std::make_shared<GLTexture>(device_, image);
    }

private:
    std::shared_ptr<GLDevice> device_;
};

class GLCanvas final : public Canvas {
public:
    GLCanvas(std::shared_ptr<GLDevice> device, std::shared_ptr<FontServer> fonts)
        : device_(std::move(device)), fonts_(std::move(fonts)) {}

    int GetWidth() const override { return device_->width; }
    int GetHeight() const override { return device_->height; }
    // A negative colour draws nothing, here and in every drawing call of this canvas.
    void Clear(int colour) override {
        if (colour >= 0)
            device_->compositor.Clear(colour);
    }
    void DrawLine(float x1, float y1, float x2, float y2, int colour) override {
        if (colour >= 0)
            device_->compositor.Line(x1, y1, x2, y2, colour);
    }
    void DrawBox(int x, int y, int width, int height, int colour) override {
        if (colour >= 0)
            device_->compositor.Box(x, y, width, height, colour);
    }
    // A pixel is drawn as a 1 by 1 box.
    void DrawPixel(int x, int y, int colour) override {
        if (colour >= 0)
            device_->compositor.Box(x, y, 1, 1, colour);
    }
    void Write(const Font& font, int x, int y, int foreground, int background,
               std::string_view text) override {
        // The background box is as wide as the text and one line high. It is queued before the
        // text so the glyphs land on top, and either colour may be negative to skip its part.
        if (background >= 0)
            device_->compositor.Box(x, y, font.GetTextWidth(text), font.GetLineHeight(),
                                    background);
        if (foreground >= 0)
            device_->compositor.Text(font, x, y, foreground, text);
    }
    bool HasNativeWindow() const override { return true; }
    void SetTitle(const std::string& title) override {
        SDL_SetWindowTitle(device_->window, title.c_str());
    }
    void AllowResize(bool allow) override {
        SDL_SetWindowResizable(device_->window, allow ? SDL_TRUE : SDL_FALSE);
    }
    // Null while a test lists FontServer's interface name in the environment (see IsWithheld).
    std::shared_ptr<FontServer> GetFontServer() const override {
        return IsWithheld(FontServer::kInterface) ? nullptr : fonts_;
    }

private:
    std::shared_ptr<GLDevice> device_;
    std::shared_ptr<FontServer> fonts_;
};

// The cooked code of an SDL key, or 0 for a key that sends no events; letters follow Shift.
int CookedCode(SDL_Keycode sym, bool shift) {
    switch (sym) {
    case SDLK_UP:
        return kKeyUp;
    case SDLK_DOWN:
        return kKeyDown;
    case SDLK_LEFT:
        return kKeyLeft;
    case SDLK_RIGHT:
        return kKeyRight;
    case SDLK_PAGEUP:
        return kKeyPageUp;
    case SDLK_PAGEDOWN:
        return kKeyPageDown;
    case SDLK_KP_ENTER:
        return kKeyEnter;
    default:
        break;
    }
    // Function keys are consecutive in SDL and are assumed so in the cooked codes, so SDLK_F5 maps
    // to kKeyF1 + 4.
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return kKeyF1 + (sym - SDLK_F1);
    // SDL reports letters as lower-case keycodes; with Shift, 'a' becomes 'A'.
    if (sym >= 'a' && sym <= 'z')
        return shift ? sym - 'a' + 'A' : sym;
    // Other keycodes below 128, such as digits, Return or Escape, pass through unchanged, and
    // Shift does not alter them.
    if (sym > 0 && sym < 128)
        return sym;
    return 0;
}

// The code under which the key's state is kept: its unshifted cooked code, Shift for both Shift
// keys.
int StateCode(SDL_Keycode sym) {
    // Left and right Shift share one state code; CookedCode alone would give 0 for them and the
    // key would be dropped.
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT)
        return kKeyShift;
    return CookedCode(sym, false);
}

// Maps SDL's left, right and middle buttons to 1, 2 and 3; any other button gives 0, and PumpInput
// posts no event for it.
int Button(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

// Drains every pending SDL event per call. Quit is broadcast, keys update the keyboard driver, and
// mouse motion and buttons become queued events. Losing focus resets the keyboard driver, since
// key releases made while another window has focus do not arrive here.
void PumpInput(EventQueue& queue, KeyboardDriver& keyboard) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        Event event;
        switch (sdl.type) {
        case SDL_QUIT:
            queue.Broadcast(kCommandQuit);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat in the system; a key goes down once here.
            if (sdl.key.repeat != 0)
                break;
            const SDL_Keycode sym = sdl.key.keysym.sym;
            // The state code is unshifted, so 'a' and 'A' are one key, and keys with no code are
            // dropped.
            const int code = StateCode(sym);
            if (code == 0)
                break;
            const bool shift = (sdl.key.keysym.mod & KMOD_SHIFT) != 0;
            // Shift sends no character (cooked code 0). With Shift held, 'a' is kept under the
            // state code 'a' and cooked as 'A'.
            keyboard.DoKey(code, code == kKeyShift ? 0 : CookedCode(sym, shift),
                           sdl.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            event.type = kEventMouseMove;
            event.x = sdl.motion.x;
            event.y = sdl.motion.y;
            queue.Post(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? kEventMouseDown : kEventMouseUp;
            event.x = sdl.button.x;
            event.y = sdl.button.y;
            event.button = Button(sdl.button.button);
            if (event.button != 0)
                queue.Post(event);
            break;
        case SDL_WINDOWEVENT:
            if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                keyboard.Reset();
            break;
        default:
            break;
        }
    }
}

class GLRenderer final : public Renderer {
public:
    // Makes the device and canvas at once, but the window and context come only from Open.
    explicit GLRenderer(const VideoParts& parts)
        : parts_(parts), device_(std::make_shared<GLDevice>()),
          canvas_(std::make_shared<GLCanvas>(device_, parts.fontServer)), textures_(device_) {}

    bool Open() override {
        if (!OpenWindow()) {
            if (parts_.environment->Verbose())
                std::printf("Cannot open the window: %s\n", SDL_GetError());
            return false;
        }
        // The environment releases the renderer before the queue and pumps no input after that.
        parts_.queue->AddInputSource(
            [keyboard = std::weak_ptr<KeyboardDriver>(parts_.keyboard)](EventQueue& queue) {
                // The keyboard is held weakly, so the input source neither keeps it alive nor
                // pumps into a freed one.
                if (const auto held = keyboard.lock())
                    PumpInput(queue, *held);
            });
        return true;
    }

    std::shared_ptr<Canvas> GetDriver2D() const override {
        return IsWithheld(Canvas::kInterface) ? nullptr : canvas_;
    }
    TextureManager* GetTextureManager() const override {
        // Hands out the renderer's own manager, valid as long as the renderer; the member is
        // mutable so this const getter can return a non-const pointer.
        return IsWithheld(TextureManager::kInterface) ? nullptr : &textures_;
    }
    bool HasPixels() const override { return true; }

    // Entering 3D puts the queued 2D on the frame first, so the caller's GL calls land over it in
    // order. Entering 2D needs no flush.
    void BeginDraw(DrawMode mode) override {
        if (mode == DrawMode::ThreeD)
            device_->compositor.Flush();
    }
    // Flushes the 2D first. It makes the scene renderer on the first view, so its GL objects exist
    // only once a view is drawn, then draws at the drawable size.
    void DrawView(const View& view) override {
        device_->compositor.Flush();
        if (!device_->scene)
            device_->scene = std::make_unique<SceneRenderer>();
        device_->scene->Draw(view, device_->width, device_->height);
    }
    void Print() override {
        device_->compositor.Flush();
        SDL_GL_SwapWindow(device_->window);
    }
    // Keeps the compositor's record and the context's culling state in step.
    void SetBackFaceCulling(bool on) override {
        device_->compositor.SetCullFaces(on);
        if (on)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    // The cast assumes every texture reaching this renderer came from its own GLTextureManager.
    void DrawPixmap(const TextureHandle& texture, int x, int y) override {
        const auto& gl = static_cast<const GLTexture&>(texture);
        device_->compositor.Texture(gl.Region(), x, y, gl.GetWidth(), gl.GetHeight());
    }
    std::optional<Image> ReadPixels() override {
        device_->compositor.Flush();
        Image image;
        image.width = device_->width;
        image.height = device_->height;
        // Widened to size_t before multiplying, so a large frame does not overflow int.
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        std::vector<std::uint8_t> rows(image.rgba.size());
        // With alignment 1, each read row is exactly width times 4 bytes, matching the stride
        // below.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = static_cast<size_t>(image.width) * 4;
        // GL returns rows bottom to top, so image row y comes from read row height - 1 - y; with a
        // height of 480, image row 0 is read row 479.
        for (int y = 0; y < image.height; ++y)
            std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * stride),
                        stride, image.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride));
        return image;
    }
    void Finish() override {
        device_->compositor.Flush();
        glFinish();
    }

private:
    bool OpenWindow() {
        GLDevice& d = *device_;
        // Keeps SDL from installing its own signal handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const std::string& canvas = parts_.environment->Canvas();
        // A canvas named by the environment overrides SDL's video driver, even one set through
        // SDL_VIDEODRIVER.
        if (!canvas.empty())
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, canvas.c_str(), SDL_HINT_OVERRIDE);
        // The user's own SDL_VIDEODRIVER setting, read from the process environment and passed to
        // the warning below.
        const char* askedInEnvironment = SDL_getenv("SDL_VIDEODRIVER");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        d.videoInitialised = true;
        // SDL falls back on a video driver without a screen when it finds no display, and the
        // program then runs with a window that nobody can see.
        if (const auto warning =
                UnseenWindowWarning(SDL_GetCurrentVideoDriver(), canvas, askedInEnvironment))
            std::fputs(warning->c_str(), stdout);
        // Asks for a double-buffered 3.3 core context with a 24-bit depth buffer, which the scene
        // renderer's GLSL 330 core shaders and depth test need.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        d.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    parts_.environment->Width(), parts_.environment->Height(),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        // Each failure returns false and leaves what was made in the device, whose destructor
        // releases it.
        if (d.window == nullptr)
            return false;
        d.context = SDL_GL_CreateContext(d.window);
        if (d.context == nullptr || SDL_GL_MakeCurrent(d.window, d.context) != 0)
            return false;
        // The frame limiter paces the frames; waiting for the display as well would double it.
        SDL_GL_SetSwapInterval(0);
        // The drawable size, not the window size; the two differ on high-density displays.
        SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.maxTextureSide);
        // The compositor is set up in the now-current context at the frame size, and its failure
        // fails Open.
        return d.compositor.Init(d.width, d.height);
    }

    VideoParts parts_;
    std::shared_ptr<GLDevice> device_;
    std::shared_ptr<GLCanvas> canvas_;
    mutable GLTextureManager textures_;
};

} // namespace

// The caller must call Open on the result before drawing.
std::shared_ptr<Renderer> MakeOpenGLRenderer(const VideoParts& parts) {
    return std::make_shared<GLRenderer>(parts);
}

} // namespace engine
