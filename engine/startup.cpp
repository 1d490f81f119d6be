/*
 * Wires the engine's plug-ins into an Environment and runs it. RequestPlugins reports the command
 * line's plug-in names, then hands each class id, in order, to LoadPlugin, which registers the
 * matching interfaces unless one is already present. The video plug-in needs an event queue and a
 * keyboard driver already registered, and it registers a font server when none exists.
 * OpenApplication then opens the renderer, feeds an optional input script to the event queue and
 * installs the signal handlers; DefaultRunLoop alternates clock and queue until shutdown.
 */
#include "engine/startup.h"

#include "engine/clock.h"
#include "engine/event_queue.h"
#include "engine/file_system.h"
#include "engine/font.h"
#include "engine/input_script.h"
#include "engine/keyboard.h"
#include "engine/loader.h"
#include "engine/scene.h"
#include "engine/video_drivers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

// This is the SIGINT and SIGTERM handler, given C linkage for sigaction.
extern "C" void OnQuitSignal(int) {
    EventQueue::RequestQuit();
}

// Ctrl-C and SIGTERM end the run loop; a write past the file size limit fails with EFBIG, to be
// reported as any failed write is, instead of ending the program.
void InstallSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that these signals interrupt, instead of letting them fail
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Registers the plug-in's interface; an interface that is already registered (a test's stand-in)
// is kept.
bool LoadPlugin(Environment& env, const std::string& classId) {
    if (classId == kPluginFileSystem) {
        if (!env.Get<FileSystem>())
            env.Register(std::make_shared<FileSystem>());
    } else if (classId == kPluginFontServer) {
        if (!env.Get<FontServer>())
            env.Register(std::make_shared<FontServer>());
    } else if (classId == kPluginEngine) {
        if (!env.Get<Scene>())
            env.Register(std::make_shared<Scene>());
    } else if (classId == kPluginLoader) {
        // The loader reuses a registered scene, or makes and registers one, so that the loader and
        // the engine share a single scene.
        if (env.Get<Loader>())
            return true;
        auto scene = env.Get<Scene>();
        if (!scene) {
            scene = std::make_shared<Scene>();
            env.Register(scene);
        }
        env.Register(std::make_shared<Loader>(std::move(scene)));
    } else if (classId == kPluginVideo) {
        if (env.Get<Renderer>())
            return true;
        VideoParts parts;
        parts.environment = &env;
        // The canvas hands out the font server; load it with the video driver when it was not
        // requested before.
        parts.fontServer = env.Get<FontServer>();
        if (!parts.fontServer) {
            parts.fontServer = std::make_shared<FontServer>();
            env.Register(parts.fontServer);
        }
        parts.queue = env.Get<EventQueue>();
        parts.keyboard = env.Get<KeyboardDriver>();
        // The caller reports this failure as an unknown plug-in; a font server registered just
        // above stays registered.
        if (!parts.queue || !parts.keyboard)
            return false;
        // The null driver is chosen when env.Video() asks for it; every other driver gets the
        // OpenGL renderer.
        env.Register(env.Video() == VideoDriver::Null ? MakeNullRenderer(parts)
                                                      : MakeOpenGLRenderer(parts));
    } else {
        return false;
    }
    return true;
}

} // namespace

bool RequestPlugins(Environment& env, const std::vector<std::string>& classIds) {
    // These names are only reported; they load nothing.
    for (const auto& name : env.Plugins()) {
        if (env.Verbose())
            std::printf("Plug-in \"%s\" accepted; it adds nothing.\n", name.c_str());
    }
    for (const auto& classId : classIds) {
        if (!LoadPlugin(env, classId)) {
            if (env.Verbose())
                std::printf("Unknown plug-in \"%s\".\n", classId.c_str());
            // Loading stops at the first failure, and plug-ins loaded before it remain registered.
            return false;
        }
        if (env.Verbose())
            std::printf("Plug-in \"%s\" loaded.\n", classId.c_str());
    }
    return true;
}

bool OpenApplication(Environment& env) {
    const auto renderer = env.Get<Renderer>();
    const auto queue = env.Get<EventQueue>();
    // Open is called only once both the renderer and the queue exist.
    if (!renderer || !queue || !renderer->Open())
        return false;
    // Only a set, non-empty variable triggers this path. An unreadable file is reported, but
    // parsing still runs on the failed stream and its result is added.
    if (const char* script = std::getenv("TAVRIL_TEST_INPUT"); script != nullptr && *script) {
        std::ifstream file(script);
        if (!file)
            std::fprintf(stderr, "Cannot read the input script \"%s\".\n", script);
        AddInputScript(*queue, env.Get<KeyboardDriver>(), ParseInputScript(file, script));
    }
    // The handlers are installed only after the renderer has opened.
    InstallSignals();
    return true;
}

void DefaultRunLoop(Environment& env) {
    const auto clock = env.Get<VirtualClock>();
    const auto queue = env.Get<EventQueue>();
    if (!clock || !queue)
        return;
    // Each pass is one frame: the clock advances, then the queue processes its events.
    while (!queue->IsShutdown()) {
        clock->Advance();
        queue->Process();
    }
}

} // namespace engine
