/*
 * Reads real-number settings through the global reader and ends the program on a value outside the
 * key's range; ConfigNumber keeps the first value it reads.
 */
#include "base/config_number.h"

#include "base/app_config.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/print_error.h"

#include <cstdlib>

double ReadConfigReal(const char* key, RealRange range) {
    const double value = std::atof(g_config->Get(key));
    // Not a number fails both comparisons; an infinity fails one.
    if (!(value >= range.min && value <= range.max)) {
        PrintError("Config parameter \"%s\" out of range!", key);
        ExitFatally();
    }
    return value;
}

double ConfigNumber::Get() {
    // Only the first call looks the key up and checks it.
    if (!value_)
        value_ = ReadConfigReal(key_, range_);
    return *value_;
}
