/*
 * Answers for a key the file lacks: LOGFILE reads as empty, any other key ends the program.
 */
#include "base/app_config.h"

#include "base/fatal_exit.h"
#include "base/print_error.h"

#include <string>

const char* AppConfig::OnMissingKey(std::string_view key) const {
    if (key == "LOGFILE")
        return "";
    PrintError("Config parameter \"%s\" not found!", std::string(key).c_str());
    ExitFatally();
}
