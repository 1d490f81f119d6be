/*
 * Turns key codes into the 2D view's actions. Shared keys go first, then zoom and toggle letters
 * in either case; each change refills the help bar, and zoom steps go through ZoomTo, which clamps
 * the zoom and swaps the map picture.
 */
#include "view2d/app2d.h"

#include "shell/shared_keys.h"

#include <algorithm>
#include <cctype>
#include <string>

void App2D::OnKey(int key) {
    if (HandleSharedKey(*this, hover_, key))
        return;
    // Codes outside 0..127 stop here, so std::toupper only ever gets ASCII values.
    if (key < 0 || key > 127)
        return;
    const int letter = std::toupper(key);
    switch (letter) {
    case 'X':
        ZoomIn();
        return;
    case 'Z':
        ZoomOut();
        return;
    case 'D':
        toggles_.agentDetails = !toggles_.agentDetails;
        break;
    default:
        if (!ApplyDisplayToggleKey(letter, toggles_, GetObjectTable()))
            return;
    }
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
