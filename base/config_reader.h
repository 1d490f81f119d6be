#pragma once

#include "base/config_entry.h"

#include <string>
#include <string_view>

// A key=value configuration file held in memory for the whole run. Entries keep file order;
// keys compare byte for byte, and when a key occurs twice the first line wins.
class ConfigReader {
public:
    // Reads the file; when it cannot be opened prints "Config file ... not found!" and ends the
    // program with exit code 1.
    explicit ConfigReader(const std::string& path);
    ConfigReader(const ConfigReader&) = delete;
    ConfigReader& operator=(const ConfigReader&) = delete;
    virtual ~ConfigReader() = default;

    // The value of the first entry with this key, or what OnMissingKey gives. Never null; the
    // text lives as long as the reader. Safe from several threads at once: the entries never
    // change after loading and the lookup touches no shared state.
    const char* Get(std::string_view key) const;
    // The value of the first entry with this key, or null when the file has none. Never prints
    // and never ends the program, so a thread other than the main one can read a key through it.
    const char* Find(std::string_view key) const;

    // Appends an entry with copies of both texts.
    void Add(std::string_view key, std::string_view value);

protected:
    // The text to use for a key that is not in the file.
    virtual const char* OnMissingKey(std::string_view key) const = 0;

private:
    bool Load(const std::string& path);

    NamedListOf<ConfigEntry> entries_;
};
