#pragma once

// Which of the application's four window lists the overlay shows. Each program keeps its own
// toggles (and its own keys for them) and hands them to the shared hit test and hover pass.
struct WindowToggles {
    bool vehicleInfos = true;
    bool townInfos = true;
    bool charts = true;
    bool batches = true;
};
