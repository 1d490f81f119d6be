#include "scene3d/app3d.h"

#include "engine/event.h"
#include "shell/shared_keys.h"

#include <cctype>

void App3D::OnKey(int key) {
    if (HandleSharedKey(*this, hover_, key))
        return;
    switch (key) {
    case engine::kKeyF1:
        StaticView();
        return;
    case engine::kKeyF1 + 1:
        StartFlyby1();
        return;
    case engine::kKeyF1 + 2:
        StartFlyby2();
        return;
    default:
        break;
    }
    if (key < 0 || key > 127)
        return;
    const int letter = std::toupper(key);
    if (letter == 'M') {
        toggles_.mapMode = !toggles_.mapMode;
        SetDraw3D(!toggles_.mapMode);
        BuildHelpBar();
        return;
    }
    // The letters of the 3D view do nothing on the map.
    if (toggles_.mapMode)
        return;
    DisplayToggles3D& t = toggles_;
    switch (letter) {
    case 'V':
        ToggleAndRebuild(t.windows.vehicleInfos);
        break;
    case 'L':
        ToggleAndRebuild(t.windows.townInfos);
        break;
    case 'F':
        ToggleAndRebuild(t.infosFiltering);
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
    case 'R': {
        // Off, vehicles, both, towns, off.
        const bool vehicles = t.vehicleRanges;
        t.vehicleRanges = !t.townRanges;
        t.townRanges = vehicles;
        BuildHelpBar();
        break;
    }
    default:
        break;
    }
}

void App3D::ToggleAndRebuild(bool& toggle) {
    toggle = !toggle;
    BuildHelpBar();
}
