#pragma once

#include "base/link_walk.h"

#include <string>
#include <sys/stat.h>

// Writes the text into a new file beside the one that the path names, flushes it to the disk,
// gives it the old file's name and flushes the folder, so that the name holds either the old
// file or the whole new one, even after a crash. The new file takes the old one's permissions
// (when there is none, those of a new file under the mask) and, when root replaces it, its
// owner and group. Returns 0, or the error number of the step that failed, the old file then
// left as it was and the new one removed; `created` tells whether the new file could be made at
// all.
int ReplaceFile(const PathInFolder& path, const struct stat* old, const std::string& text,
                bool& created);
