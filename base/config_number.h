#pragma once

#include <optional>

// A number of the configuration (atof of the key's value), read at its first use and then kept,
// so a setting that every frame or every placement needs costs one lookup in the program's life.
// A missing key ends the program at that first use.
class ConfigNumber {
public:
    explicit ConfigNumber(const char* key) : key_(key) {}

    double Get();

private:
    const char* key_;
    std::optional<double> value_;
};
