/*
 * A configuration number parsed with atof once and then cached; unparsable text reads as 0.
 */
#include "shell/config_number.h"

#include "shell/app_config.h"
#include "shell/globals.h"

#include <cstdlib>

double ConfigNumber::Get() {
    if (!value_)
        value_ = std::atof(g_config->Get(key_));
    return *value_;
}
