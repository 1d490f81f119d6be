#pragma once

#include "base/named_list.h"

#include <string>
#include <string_view>

// One key=value line of a configuration file: the name is the key.
class ConfigEntry : public NamedItem {
public:
    ConfigEntry(std::string_view key, std::string_view value) : NamedItem(key), value_(value) {}

    // The value text; valid as long as the entry lives.
    const char* GetValue() const { return value_.c_str(); }

private:
    std::string value_;
};
