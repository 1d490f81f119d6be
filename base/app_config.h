#pragma once

#include "base/config_reader.h"

// The programs' configuration: every key is mandatory except LOGFILE, which reads as empty.
class AppConfig : public ConfigReader {
public:
    explicit AppConfig(const std::string& path) : ConfigReader(path) {}

protected:
    // Empty text for LOGFILE; for any other key prints "Config parameter ... not found!" and
    // ends the program with exit code 1.
    const char* OnMissingKey(std::string_view key) const override;
};
