#include "shell/exit_cleanup.h"

#include "engine/environment.h"
#include "shell/app_config.h"
#include "shell/globals.h"

void ExitCleanup() {
    // The application object joins this tear-down as its first step once it exists: it must go
    // before the reader, the log and the environment that it uses.
    delete g_config;
    g_config = nullptr;
    if (g_logFile) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    delete g_environment;
    g_environment = nullptr;
}
