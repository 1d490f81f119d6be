#include "base/exit_cleanup.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "base/log_file.h"
#include "engine/environment.h"

void ExitCleanup() {
    // The application goes before the reader, the log and the environment that it uses; a
    // half-built one (its start-up ended the program) is deleted the same way.
    if (g_app != nullptr && g_deleteApp != nullptr)
        g_deleteApp(g_app);
    g_app = nullptr;
    delete g_config;
    g_config = nullptr;
    delete g_logFile;
    g_logFile = nullptr;
    delete g_environment;
    g_environment = nullptr;
}
