#include "base/config_number.h"

#include "base/app_config.h"
#include "base/globals.h"

#include <cstdlib>

double ConfigNumber::Get() {
    if (!value_)
        value_ = std::atof(g_config->Get(key_));
    return *value_;
}
