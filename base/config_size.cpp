#include "base/config_size.h"

#include "base/app_config.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/print_error.h"

#include <cstdlib>

int ReadConfigSize(const char* key) {
    // strtol rather than atoi: a number too large for an int stays out of range instead of
    // wrapping into it.
    const long value = std::strtol(g_config->Get(key), nullptr, 10);
    if (value < 0 || value > kMaxConfigSize) {
        PrintError("Config parameter \"%s\" out of range!", key);
        ExitFatally();
    }
    return static_cast<int>(value);
}
