/*
 * Reads USE_NETWORK from the global configuration and accepts only true or false, ignoring case.
 */
#include "base/use_network.h"

#include "base/app_config.h"
#include "base/globals.h"

#include <cstdio>
#include <strings.h>

bool ReadUseNetwork() {
    const char* value = g_config->Get("USE_NETWORK");
    if (strcasecmp(value, "true") == 0)
        return true;
    // Only an exact "false" stays silent.
    if (strcasecmp(value, "false") != 0)
        std::printf("Warning: Config parameter \"USE_NETWORK\" must be true or false; the network "
                    "stays off!\n");
    return false;
}
