#include "base/program_start.h"

#include "base/app_config.h"
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "base/log_file.h"
#include "base/pipe_signal.h"
#include "base/reason_line.h"
#include "base/standard_streams.h"
#include "engine/environment.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

bool StartProgram(int argc, char* argv[], const char* configFile) {
    OpenClosedStandardStreams();
    // Before any thread starts, so that every thread has it: a reader gone from the log or the
    // recording costs no call around each write, and one gone from the console ends nothing.
    BlockPipeSignal();
    // A block above 128 KiB, such as a huge frame and what is decoded from it, gets a mapping of
    // its own that goes back to the system when it is freed. Left to itself, the allocator raises
    // this bound when the first such block is freed and keeps later ones in its heap for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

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
        std::string reason;
        g_logFile = LogFile::Open(logFileName, reason).release();
        if (g_logFile) {
            std::printf("Logfile \"%s\" created.\n", logFileName.c_str());
        } else {
            std::printf("Warning: Cannot create logfile \"%s\"!\n", logFileName.c_str());
            PrintReasonLine(reason);
        }
    }
    return true;
}
