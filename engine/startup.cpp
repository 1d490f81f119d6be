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

extern "C" void OnQuitSignal(int) {
    EventQueue::RequestQuit();
}

void InstallQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool LoadPlugin(Environment& env, const std::string& classId) {
    if (classId == kPluginFileSystem) {
        env.Register(std::make_shared<FileSystem>());
    } else if (classId == kPluginFontServer) {
        env.Register(std::make_shared<FontServer>());
    } else if (classId == kPluginEngine) {
        env.Register(std::make_shared<Scene>());
    } else if (classId == kPluginLoader) {
        auto scene = env.Query<Scene>();
        if (!scene) {
            scene = std::make_shared<Scene>();
            env.Register(scene);
        }
        env.Register(std::make_shared<Loader>(std::move(scene)));
    } else if (classId == kPluginVideo) {
        VideoParts parts;
        parts.environment = &env;
        // The canvas hands out the font server; load it with the video driver when it was not
        // requested before.
        parts.fontServer = env.Query<FontServer>();
        if (!parts.fontServer) {
            parts.fontServer = std::make_shared<FontServer>();
            env.Register(parts.fontServer);
        }
        parts.queue = env.Query<EventQueue>();
        parts.keyboard = env.Query<KeyboardDriver>();
        if (!parts.queue || !parts.keyboard)
            return false;
        env.Register(env.Video() == VideoDriver::Null ? MakeNullRenderer(parts)
                                                      : MakeOpenGLRenderer(parts));
    } else {
        return false;
    }
    return true;
}

} // namespace

bool RequestPlugins(Environment& env, const std::vector<std::string>& classIds) {
    for (const auto& name : env.Plugins()) {
        if (env.Verbose())
            std::printf("Plug-in \"%s\" accepted; it adds nothing.\n", name.c_str());
    }
    for (const auto& classId : classIds) {
        if (!LoadPlugin(env, classId)) {
            if (env.Verbose())
                std::printf("Unknown plug-in \"%s\".\n", classId.c_str());
            return false;
        }
        if (env.Verbose())
            std::printf("Plug-in \"%s\" loaded.\n", classId.c_str());
    }
    return true;
}

bool OpenApplication(Environment& env) {
    const auto renderer = env.Query<Renderer>();
    const auto queue = env.Query<EventQueue>();
    if (!renderer || !queue || !renderer->Open())
        return false;
    if (const char* script = std::getenv("TAVRIL_TEST_INPUT"); script != nullptr && *script) {
        std::ifstream file(script);
        if (!file)
            std::fprintf(stderr, "Cannot read the input script \"%s\".\n", script);
        AddInputScript(*queue, env.Query<KeyboardDriver>(), ParseInputScript(file, script));
    }
    InstallQuitSignals();
    return true;
}

void DefaultRunLoop(Environment& env) {
    const auto clock = env.Query<VirtualClock>();
    const auto queue = env.Query<EventQueue>();
    if (!clock || !queue)
        return;
    while (!queue->IsShutdown()) {
        clock->Advance();
        queue->Process();
    }
}

} // namespace engine
