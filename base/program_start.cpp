#include "base/program_start.h"

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/environment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool StartProgram(int argc, char* argv[], const char* configFile) {
    // A reader of a pipe sees each console line as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    g_environment = new engine::Environment(argc, argv);
    std::atexit(ExitCleanup);
    // A mistyped option would otherwise go unnoticed.
    for (const std::string& warning : g_environment->Warnings())
        std::printf("Warning: %s!\n", warning.c_str());

    if (g_environment->HelpRequested()) {
        g_environment->PrintHelp();
        return false;
    }

    g_config = new AppConfig(configFile);

    const std::string logFileName = g_config->Get("LOGFILE");
    if (!logFileName.empty()) {
        g_logFile = std::fopen(logFileName.c_str(), "w");
        if (g_logFile)
            std::printf("Logfile \"%s\" created.\n", logFileName.c_str());
        else
            std::printf("Warning: Cannot create logfile \"%s\"!\n", logFileName.c_str());
    }
    return true;
}
