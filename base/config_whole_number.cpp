/*
 * Checks that a setting's text is a plain signed integer before converting it, so "12px" or "1.5"
 * ends the program instead of reading as 12 or 1.
 */
#include "base/config_whole_number.h"

#include "base/app_config.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/print_error.h"

#include <cstdlib>

bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // A lone sign is no number: "-" gives false.
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

long ReadWholeNumber(const char* key) {
    const char* value = g_config->Get(key);
    if (!IsWholeNumber(value)) {
        PrintError("Config parameter \"%s\" must be a whole number!", key);
        ExitFatally();
    }
    // strtol saturates where atoi would wrap: a number too large stays too large.
    return std::strtol(value, nullptr, 10);
}
