#include "shell/exit_cleanup.h"

#include "engine/environment.h"
#include "shell/app_config.h"
#include "shell/globals.h"

void ExitCleanup() {
    // The application goes before the reader, the log and the environment that it uses; a
    // half-built one (its start-up ended the program) is deleted the same way.
    if (g_app != nullptr && g_deleteApp != nullptr)
        g_deleteApp(g_app);
    g_app = nullptr;
    delete g_config;
    g_config = nullptr;
    if (g_logFile) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    delete g_environment;
    g_environment = nullptr;
}
