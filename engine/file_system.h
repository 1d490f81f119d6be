#pragma once

#include <string>
#include <string_view>

namespace engine {

// The engine's file system. Its one mount point, "~", is the working directory, so the program's
// file names (configuration values) resolve relative to the directory it was started in.
class FileSystem {
public:
    static constexpr const char* kInterface = "iVFS";

    // Makes the directory current; only "~" exists. False for any other directory.
    bool ChDir(std::string_view directory);
    const std::string& GetCwd() const { return cwd_; }

private:
    std::string cwd_ = "~";
};

} // namespace engine
