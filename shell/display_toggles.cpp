/*
 * Applies the shared display keys to a toggle set, flipping one flag per letter or stepping a pair
 * of flags through a four-state cycle.
 */
#include "shell/display_toggles.h"

#include "protocol/object_table.h"

bool ApplyDisplayToggleKey(int letter, DisplayToggles& t, ObjectTable& table) {
    switch (letter) {
    case 'V':
        t.windows.vehicleInfos = !t.windows.vehicleInfos;
        return true;
    case 'L':
        t.windows.townInfos = !t.windows.townInfos;
        return true;
    case 'G':
        t.windows.charts = !t.windows.charts;
        return true;
    case 'B':
        t.windows.batches = !t.windows.batches;
        return true;
    case 'T':
        t.actions = !t.actions;
        return true;
    case 'A':
        t.accessibility = !t.accessibility;
        return true;
    case 'C':
        t.communication = !t.communication;
        // Whichever way it went, no line from before stays.
        table.ClearConnections();
        return true;
    case 'S': {
        // Off, flag dots, both, relay dots, off.
        const bool flag = t.flagDots;
        // The (flag, relay) pair steps (off, off), (on, off), (on, on), (off, on), then back to
        // (off, off).
        t.flagDots = !t.relayDots;
        t.relayDots = flag;
        // Relays are recomputed only on the steps that leave the relay dots on.
        if (t.relayDots)
            table.ComputeRelays();
        return true;
    }
    case 'R': {
        // Off, vehicles, both, towns, off.
        const bool vehicles = t.vehicleRanges;
        // This is the same cycle with the vehicle flag first: (vehicles, towns) goes off,
        // vehicles, both, towns, off.
        t.vehicleRanges = !t.townRanges;
        t.townRanges = vehicles;
        return true;
    }
    default:
        return false;
    }
}
