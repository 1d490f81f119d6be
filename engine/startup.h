#pragma once

#include "engine/environment.h"

#include <string>
#include <vector>

namespace engine {

// Plug-in class ids. The video driver plug-in is the window of the -video driver: an SDL window
// with OpenGL, or the null driver.
inline constexpr const char* kPluginFileSystem = "engine.kernel.vfs";
inline constexpr const char* kPluginVideo = "engine.graphics3d";
inline constexpr const char* kPluginFontServer = "engine.font.server";
// The 3D engine (the scene, interface "iEngine") and the loader of its files ("iLoader"); the
// loader brings the engine with it when the engine was not requested before.
inline constexpr const char* kPluginEngine = "engine.engine3d";
inline constexpr const char* kPluginLoader = "engine.level.loader";

// Loads the plug-ins in the order given and registers their interfaces; an interface registered
// before (a test's stand-in) is kept. False when a class id is unknown (the plug-ins before it
// stay loaded). The -plugin names of the command line are
// reported with -verbose and load nothing.
bool RequestPlugins(Environment& environment, const std::vector<std::string>& classIds);

// Opens the application: the video driver opens its window (none for the null driver), its input
// and any input script join the event queue, SIGINT and SIGTERM from now on end the run loop as
// the quit broadcast does, and SIGXFSZ is ignored, so that a write past the file size limit
// fails with EFBIG. False when there is no video driver or it cannot open.
bool OpenApplication(Environment& environment);

// Advances the virtual clock and processes the event queue, frame after frame, until a quit
// broadcast has been delivered.
void DefaultRunLoop(Environment& environment);

} // namespace engine
