#include "view2d/app2d.h"

#include "shell/shared_keys.h"

#include <algorithm>
#include <cctype>
#include <string>

void App2D::OnKey(int key) {
    if (HandleSharedKey(*this, hover_, key))
        return;
    if (key < 0 || key > 127)
        return;
    DisplayToggles2D& t = toggles_;
    switch (std::toupper(key)) {
    case 'V':
        ToggleAndRebuild(t.windows.vehicleInfos);
        break;
    case 'L':
        ToggleAndRebuild(t.windows.townInfos);
        break;
    case 'D':
        ToggleAndRebuild(t.agentDetails);
        break;
    case 'G':
        ToggleAndRebuild(t.windows.charts);
        break;
    case 'B':
        ToggleAndRebuild(t.windows.batches);
        break;
    case 'T':
        ToggleAndRebuild(t.actions);
        break;
    case 'A':
        ToggleAndRebuild(t.accessibility);
        break;
    case 'C':
        t.communication = !t.communication;
        // Whichever way it went, no line from before stays.
        GetObjectTable().ClearConnections();
        BuildHelpBar();
        break;
    case 'R': {
        // Off, vehicles, both, towns, off.
        const bool vehicles = t.vehicleRanges;
        t.vehicleRanges = !t.townRanges;
        t.townRanges = vehicles;
        BuildHelpBar();
        break;
    }
    case 'S': {
        // Off, flag dots, both, relay dots, off.
        const bool flag = t.flagDots;
        t.flagDots = !t.relayDots;
        t.relayDots = flag;
        BuildHelpBar();
        if (t.relayDots)
            GetObjectTable().ComputeRelays();
        break;
    }
    case 'X':
        ZoomIn();
        break;
    case 'Z':
        ZoomOut();
        break;
    default:
        break;
    }
}

void App2D::ToggleAndRebuild(bool& toggle) {
    toggle = !toggle;
    BuildHelpBar();
}

void App2D::ZoomIn() {
    ZoomTo(map_.zoom + 1);
}

void App2D::ZoomOut() {
    ZoomTo(map_.zoom - 1);
}

void App2D::ZoomTo(int zoom) {
    const int held = std::clamp(zoom, MapView::kMinZoom, MapView::kMaxZoom);
    mapPicture_ = FindSprite("SPRITE_MAP_" + std::to_string(held) + "x", true);
    map_.ZoomTo(held, GetScreenWidth(), GetScreenHeight());
    BuildHelpBar();
}
