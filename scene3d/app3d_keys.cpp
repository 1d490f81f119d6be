/*
 * Handles a key in priority order: shared keys, then the camera function keys, then the letter
 * toggles. The help bar is rebuilt only when a toggle actually changed.
 */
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
    // The key codes one and two above F1.
    case engine::kKeyF1 + 1:
        StartFlyby1();
        return;
    case engine::kKeyF1 + 2:
        StartFlyby2();
        return;
    default:
        break;
    }
    // Keeps std::toupper's argument within the range it accepts.
    if (key < 0 || key > 127)
        return;
    const int letter = std::toupper(key);
    if (letter == 'M') {
        toggles_.mapMode = !toggles_.mapMode;
        // The map picture replaces the 3D view, so the 3D drawing is turned off.
        SetDraw3D(!toggles_.mapMode);
        BuildHelpBar();
        return;
    }
    // The letters of the 3D view do nothing on the map.
    if (toggles_.mapMode)
        return;
    if (letter == 'F')
        toggles_.infosFiltering = !toggles_.infosFiltering;
    else if (!ApplyDisplayToggleKey(letter, toggles_, GetObjectTable()))
        return;
    BuildHelpBar();
}
