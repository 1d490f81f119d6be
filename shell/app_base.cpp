#include "shell/app_base.h"

#include "base/app_config.h"
#include "base/config_whole_number.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/print_error.h"
#include "base/use_network.h"
#include "engine/startup.h"
#include "protocol/message_recorder.h"
#include "protocol/network_endpoints.h"
#include "protocol/palette.h"

#include <climits>
#include <cstdlib>

AppBase::AppBase(engine::Environment* registry)
    : engine::Application(*registry), registry_(registry) {
    g_app = this;
    g_deleteApp = &AppBase::Delete;
    try {
        if (!InitEngine())
            ExitFatally();
        if (!Initialize()) {
            PrintError("Cannot init application!");
            ExitFatally();
        }
        const long fps = ReadWholeNumber("FPS");
        // The frame limiter divides by FPS.
        if (fps < 1) {
            PrintError("Config parameter \"FPS\" must be at least 1!");
            ExitFatally();
        }
        if (fps > INT_MAX) {
            PrintError("Config parameter \"FPS\" out of range!");
            ExitFatally();
        }
        fps_ = static_cast<int>(fps);
        if (g2d_->HasNativeWindow())
            g2d_->SetTitle(g_config->Get("APPLICATION_TITLE"));
        g2d_->AllowResize(false);
        screenWidth_ = g2d_->GetWidth();
        screenHeight_ = g2d_->GetHeight();
        recorder_ = std::make_unique<MessageRecorder>(*this, objectTable_.GetMutex());
    } catch (...) {
        // A start-up that throws (no memory) undoes the object: the exit handler must not find
        // it through g_app.
        g_app = nullptr;
        throw;
    }
    startingUp_ = false;
}

void AppBase::Delete(AppBase* app) {
    if (app == nullptr)
        return;
    // The network threads reach the application through its virtual world services while they
    // dispatch: they stop before any of its parts go, those of the concrete class first.
    app->StopNetwork();
    if (!app->startingUp_) {
        delete app;
        return;
    }
    app->AppBase::~AppBase();
    ::operator delete(app);
}

AppBase::~AppBase() {
    // Delete has stopped the network threads. The displayed objects go first, while everything
    // they take their models out of exists; then the batch windows that no object owned.
    ReleaseObjects();
    ClearBatchWindows();
    followCamera_.reset();
    ClosePopupMenu();
    // Stops recording and replaying; then the members go in the reverse order of their
    // declaration.
    recorder_.reset();
    if (g_app == this)
        g_app = nullptr;
}

void AppBase::StopNetwork() {
    // A fatal line inside message processing ends the program with the lock held by this thread,
    // and nothing unwinds to let it go: it is let go here, so that a network thread waiting for
    // it can end.
    if (objectTable_.GetMutex().IsHeldByThisThread())
        objectTable_.GetMutex().unlock();
    if (network_)
        network_->Stop();
}

void AppBase::ReleaseObjects() {
    TableMutex& mutex = objectTable_.GetMutex();
    std::unique_lock lock(mutex, std::defer_lock);
    if (!mutex.IsHeldByThisThread())
        lock.lock();
    while (WindowedObject* object = objects_.Head()) {
        objectTable_.DropObject(object);
        object->Release();
    }
}

bool AppBase::InitEngine() {
    if (!engine::RequestPlugins(*registry_, {engine::kPluginFileSystem, engine::kPluginVideo,
                                             engine::kPluginEngine, engine::kPluginFontServer,
                                             engine::kPluginLoader})) {
        PrintError("Cannot load plugins!");
        return false;
    }
    if (!engine::OpenApplication(*registry_)) {
        PrintError("Cannot init plugins!");
        return false;
    }
    vfs_ = registry_->Query<engine::FileSystem>();
    if (!vfs_) {
        PrintError("Cannot init iVFS!");
        return false;
    }
    vfs_->ChDir("~");
    engine_ = registry_->Query<engine::Scene>();
    if (!engine_) {
        PrintError("Cannot init iEngine!");
        return false;
    }
    loader_ = registry_->Query<engine::Loader>();
    if (!loader_) {
        PrintError("Cannot init iLoader!");
        return false;
    }
    g3d_ = registry_->Query<engine::Renderer>();
    if (!g3d_) {
        PrintError("Cannot init iGraphics3D!");
        return false;
    }
    g2d_ = g3d_->GetDriver2D();
    if (!g2d_) {
        PrintError("Cannot init iGraphics2D!");
        return false;
    }
    vc_ = registry_->Query<engine::VirtualClock>();
    if (!vc_) {
        PrintError("Cannot init iVirtualClock!");
        return false;
    }
    kbd_ = registry_->Query<engine::KeyboardDriver>();
    if (!kbd_) {
        PrintError("Cannot init iKeyboardDriver!");
        return false;
    }
    fontServer_ = g2d_->GetFontServer();
    if (!fontServer_) {
        PrintError("Cannot init iFontServer!");
        return false;
    }
    textureManager_ = g3d_->GetTextureManager();
    if (!textureManager_) {
        PrintError("Cannot init iTextureManager!");
        return false;
    }
    return true;
}

void AppBase::StartNetwork(MessageSink& sink, int udpPort, int firstTcpPort) {
    network_ = std::make_unique<NetworkEndpoints>(sink, ScenarioNameFrom(*g_config));
    switch (network_->StartNetwork(udpPort, firstTcpPort)) {
    case NetworkEndpoints::StartResult::Started:
        break;
    case NetworkEndpoints::StartResult::NoFreeTcpPort:
        network_.reset();
        break;
    case NetworkEndpoints::StartResult::UdpPortUnavailable:
        // Most often another viewer holds the port; without the line the program would seem to
        // end for no reason.
        PrintError("Cannot bind to port %d!", udpPort);
        ExitFatally();
    case NetworkEndpoints::StartResult::ThreadNotStarted:
        PrintError("Cannot start a network thread!");
        ExitFatally();
    }
}

TcpServer* AppBase::GetTcpServer() {
    return network_ ? &network_->GetTcpServer() : nullptr;
}

std::int64_t AppBase::GetTicks() const {
    return vc_->GetCurrentTicks();
}

void AppBase::Run() {
    CreatePalette([this](int r, int g, int b) { return FindRGB(r, g, b); });
    g3d_->SetBackFaceCulling(false);
    if (!LoadResources())
        return;
    if (ReadUseNetwork())
        StartNetwork(objectTable_, NetworkEndpoints::kDiscoveryPort,
                     NetworkEndpoints::kFirstTcpPort);
    engine::DefaultRunLoop(*registry_);
}
