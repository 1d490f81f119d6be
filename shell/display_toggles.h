#pragma once

#include "shell/window_toggles.h"

class ObjectTable;

// The display toggles both programs have, with their keys; each program derives its own set with
// the toggles only it has.
struct DisplayToggles {
    // (V) (L) (G) (B): the agents windows of vehicles and towns, the charts, the batch windows.
    WindowToggles windows;
    // (R) Range circles of towns and of vehicles.
    bool townRanges = false;
    bool vehicleRanges = false;
    // (C) Communication lines drawn and fading.
    bool communication = true;
    // (A) Visibility lines drawn.
    bool accessibility = false;
    // (T) Action icons drawn.
    bool actions = true;
    // (S) The first dot on objects whose dot flag is set, the second on relay objects.
    bool flagDots = false;
    bool relayDots = false;
};

// Switches the toggle of an upper-case letter both programs share (V L G B T A C R S): C clears
// every line of the table, S chooses the relays when the relay dots come on. Returns whether the
// letter was one of them; the caller then rebuilds its help bar. Other letters change nothing.
bool ApplyDisplayToggleKey(int letter, DisplayToggles& toggles, ObjectTable& table);
