#pragma once

#include "base/config_ranges.h"

#include <optional>

// The key's real number as atof reads it, read now. A missing key ends the program with its
// line; a value that is not finite or lies outside the range prints "Config parameter "KEY" out of
// range!" and ends the program with exit code 1.
double ReadConfigReal(const char* key, RealRange range);

// A real number of the configuration (ReadConfigReal with the key's range in kRealKeys), read at
// its first use and then kept, so a setting that every frame or every placement needs costs one
// lookup in the program's life. A missing key, or a value out of its range, ends the program at
// that first use.
class ConfigNumber {
public:
    // A key without a range in kRealKeys does not compile.
    consteval explicit ConfigNumber(const char* key) : key_(key), range_(RangeOfRealKey(key)) {}

    double Get();

private:
    const char* key_;
    RealRange range_;
    std::optional<double> value_;
};
