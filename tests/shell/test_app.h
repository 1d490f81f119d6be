#pragma once

// An application for tests: writes down every hook call and can draw through a given routine.

#include "overlay/popup_menu.h"
#include "shell/app_base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TestApp : public AppBase {
public:
    explicit TestApp(engine::Environment* registry) : AppBase(registry) {}

    std::vector<std::string> hooks;
    // What a program keeps of an object (the 3D program's edit selection): dropped when the
    // object is released, whose name is written down.
    const DisplayedObject* selection = nullptr;
    std::vector<std::string> released;
    // What a program keeps of a window (the 3D program's hovered window and chart): dropped when
    // the window is deleted, which is written down.
    const OverlayWindow* hovered = nullptr;
    const OverlayWindow* hoveredChart = nullptr;
    std::vector<const OverlayWindow*> forgottenWindows;
    bool resourcesLoad = true;
    std::function<void(TestApp&)> overlay;
    // The relay dots as a program's toggle shows them.
    bool relayDots = false;
    // Every frame sent to the peer, whether or not one is connected.
    std::vector<std::vector<std::uint8_t>> sentFrames;

    bool IsRelayDotsShown() const override { return relayDots; }
    void SendToPeer(const std::vector<std::uint8_t>& frame) override {
        sentFrames.push_back(frame);
        AppBase::SendToPeer(frame);
    }

    void ObjectReleased(const DisplayedObject* object) override {
        released.push_back(object->GetName());
        if (selection == object)
            selection = nullptr;
    }
    void ForgetWindow(const OverlayWindow* window) override {
        forgottenWindows.push_back(window);
        if (hovered == window)
            hovered = nullptr;
        if (hoveredChart == window)
            hoveredChart = nullptr;
    }
    void CreateMenus() override { hooks.push_back("CreateMenus"); }
    bool LoadResources() override {
        hooks.push_back("LoadResources");
        return resourcesLoad;
    }
    void UpdateFrame() override { hooks.push_back("UpdateFrame"); }
    void DrawOverlay() override {
        hooks.push_back("DrawOverlay");
        if (overlay)
            overlay(*this);
    }
    void OnKey(int key) override { hooks.push_back("OnKey " + std::to_string(key)); }
    void OnMouseDown(int x, int y, int button) override {
        hooks.push_back("OnMouseDown " + Point(x, y) + " " + std::to_string(button));
    }
    void OnMouseUp(int x, int y, int button) override {
        hooks.push_back("OnMouseUp " + Point(x, y) + " " + std::to_string(button));
    }
    void OnMouseMove(int x, int y) override { hooks.push_back("OnMouseMove " + Point(x, y)); }
    void OnMenuCommand(int item) override {
        const bool shown = GetPopupMenu() != nullptr && GetPopupMenu()->IsVisible();
        hooks.push_back("OnMenuCommand " + std::to_string(item) + (shown ? " shown" : ""));
    }

    using AppBase::GetEngine;
    using AppBase::GetRegistry;
    using AppBase::SetView;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
};
