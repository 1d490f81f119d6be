#include "base/main_thread.h"

#include "base/fatal_exit.h"
#include "base/print_error.h"

#include <new>

int RunMainThread(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        // The stack has unwound, so what the failed work held is free again for the exit
        // handler's tear-down.
        PrintError("Not enough memory!");
        ExitFatally();
    }
    return 0;
}
