#pragma once

#include "tools/simpeer/console.h"
#include "tools/simpeer/options.h"

namespace simpeer {

// Exit codes of simpeer.
enum ExitCode : int {
    EXIT_DONE = 0,
    EXIT_BAD_INPUT = 1,
    EXIT_NO_VIEWER = 2,
    EXIT_VIEWER_CLOSED = 3,
    EXIT_FILE_ERROR = 4,
};

// Does what the options ask and returns the exit code.
int Run(const Options& options, Console console);

} // namespace simpeer
