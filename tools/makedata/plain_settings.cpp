/*
 * Adds the configuration keys that do not name generated files: program titles, timing, levels of
 * detail, camera limits and overlay window sizes. Each Section call opens a titled group, and the
 * Add calls after it fall under that group in order. A key both viewers read with different values
 * is added twice, once for Viewer3D and once for Viewer2D, so each program's file carries its own
 * value.
 */
#include <string>

#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"

void MakePlainSettings(Settings& settings) {
    settings.Section("Program");
    // APPLICATION_TITLE is added once per viewer, so each program's file holds only its own title
    // line.
    settings.Add("APPLICATION_TITLE", "tavril3d - 3D viewer", Reader::Viewer3D);
    settings.Add("APPLICATION_TITLE", "tavril2d - map viewer", Reader::Viewer2D);
    settings.Add("LOGFILE", "", Reader::Both);
    settings.Add("USE_NETWORK", "true", Reader::Both);
    settings.Add("SCENARIO_NAME", "default", Reader::Both);
    // Recording never overwrites the demo's recording, which has a name of its own.
    settings.Add("RECORDER_FILE", "session.rec", Reader::Both);
    settings.Add("FPS", "25", Reader::Both);
    settings.Add("MAX_OBJECT_COUNT", "1000", Reader::Both);

    settings.Section("Messages and actions");
    settings.Add("CONNECTION_TIMEOUT", "1.0", Reader::Both);
    settings.Add("ACTION_TIMEOUT", "2.0", Reader::Both);
    settings.Add("ACTION_SPEED_COEF", "0.008", Reader::Viewer3D);
    // The 2D viewer's speed coefficient is five times the 3D viewer's: 0.04 against 0.008.
    settings.Add("ACTION_SPEED_COEF", "0.04", Reader::Viewer2D);
    settings.Add("ACTION_ICON_THRESHOLD", "100", Reader::Viewer3D);

    settings.Section("Levels of detail (distances in world units)");
    // Writes prefix_LOD_THRESHOLD1 to 3 for the 3D viewer only; thresholds("CAR1", 40, 100, 250)
    // gives CAR1_LOD_THRESHOLD1=40, CAR1_LOD_THRESHOLD2=100 and CAR1_LOD_THRESHOLD3=250.
    const auto thresholds = [&](const std::string& prefix, int a, int b, int c) {
        settings.Add(prefix + "_LOD_THRESHOLD1", std::to_string(a), Reader::Viewer3D);
        settings.Add(prefix + "_LOD_THRESHOLD2", std::to_string(b), Reader::Viewer3D);
        settings.Add(prefix + "_LOD_THRESHOLD3", std::to_string(c), Reader::Viewer3D);
    };
    thresholds("CAR1", 40, 100, 250);
    thresholds("CAR2", 25, 60, 150);
    thresholds("CITY", 100, 200, 400);
    // HOUSE1 to HOUSE3 get 120/300/10000 and HOUSE4 to HOUSE6 get 160/400/10000, all under the
    // same three key names.
    for (int type = 1; type <= 6; ++type) {
        const std::string prefix = "HOUSE" + std::to_string(type);
        if (type <= 3)
            thresholds(prefix, 120, 300, 10000);
        else
            thresholds(prefix, 160, 400, 10000);
    }

    settings.Section("Camera");
    settings.Add("CAMERA_SPEED_MOVE", "1.0", Reader::Viewer3D);
    settings.Add("CAMERA_SPEED_ROT", "1.0", Reader::Viewer3D);
    // Each axis gets a min/max pair; the Y range starts at 1, not at a negative value like X and
    // Z.
    settings.Add("CAMERA_XMIN", "-200", Reader::Viewer3D);
    settings.Add("CAMERA_XMAX", "600", Reader::Viewer3D);
    settings.Add("CAMERA_YMIN", "1", Reader::Viewer3D);
    settings.Add("CAMERA_YMAX", "500", Reader::Viewer3D);
    settings.Add("CAMERA_ZMIN", "-200", Reader::Viewer3D);
    settings.Add("CAMERA_ZMAX", "1000", Reader::Viewer3D);
    settings.Add("CAMERA_FLYBY1_SPEED", "6", Reader::Viewer3D);
    settings.Add("CAMERA_FLYBY2_SPEED", "25", Reader::Viewer3D);

    settings.Section("Overlay windows");
    settings.Add("WINDOW_FILTER_DIST_CARS", "150", Reader::Viewer3D);
    settings.Add("WINDOW_FILTER_DIST_CITIES", "400", Reader::Viewer3D);
    settings.Add("WINDOW_FILTER_DIST_CHARTS", "200", Reader::Viewer3D);
    settings.Add("WINDOW_FILTER_DIST_DETAILS", "40", Reader::Viewer3D);
    // The window geometry keys from here on go to both viewers; the four filter distances above go
    // to the 3D viewer only.
    settings.Add("WINDOW_BORDER_SIZE", "2", Reader::Both);
    settings.Add("WINDOW_MIN_WIDTH", "20", Reader::Both);
    settings.Add("WINDOW_MIN_HEIGHT", "8", Reader::Both);
    settings.Add("WINDOWAGENTS_ICON_SIZE", "8", Reader::Both);
    settings.Add("WINDOWCHART2_BAR_WIDTH", "8", Reader::Both);
    settings.Add("WINDOWCHART2_BAR_LENGTH", "100", Reader::Both);
}
