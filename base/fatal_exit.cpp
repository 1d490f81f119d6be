/*
 * Ends the program with exit code 1, which runs the atexit handlers.
 */
#include "base/fatal_exit.h"

#include <cstdlib>

void ExitFatally() {
    std::exit(1);
}
