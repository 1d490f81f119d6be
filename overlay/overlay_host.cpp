/*
 * Keeps g_overlay pointing at the live host while it exists.
 */
#include "overlay/overlay_host.h"

OverlayHost* g_overlay = nullptr;

OverlayHost::OverlayHost() {
    g_overlay = this;
}

OverlayHost::~OverlayHost() {
    // Clears the global only if it still points here.
    if (g_overlay == this)
        g_overlay = nullptr;
}
