#pragma once

// The process-wide objects of a started program, for tests and benchmarks that make an
// application without the program start; ExitCleanup releases them, the application first.

#include "base/app_config.h"
#include "base/globals.h"
#include "engine/environment.h"

#include <string>
#include <vector>

// The engine environment from the options (a program name is put before them) and the reader of
// the configuration file, in their globals.
inline void MakeProgramGlobals(std::vector<const char*> options, const std::string& configFile) {
    options.insert(options.begin(), "test");
    g_environment = new engine::Environment(static_cast<int>(options.size()), options.data());
    g_config = new AppConfig(configFile);
}
