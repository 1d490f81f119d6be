/*
 * Keeps the current directory of a file system whose only directory is "~".
 */
#include "engine/file_system.h"

namespace engine {

bool FileSystem::ChDir(std::string_view directory) {
    if (directory != "~")
        return false;
    cwd_ = directory;
    return true;
}

} // namespace engine
