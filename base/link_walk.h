#pragma once

#include "base/file_handle.h"

#include <string>

// The folder that holds the file a name leads to, open for lookups only (so that a folder or
// link changed on the way afterwards leads nowhere else), and the file's own name in it.
struct PathInFolder {
    FileHandle folder;
    std::string leaf;
};

// Walks the name from the working folder, or from the root for a whole path, following its
// symbolic links, those of the folders on the way included, at most 40. A link is followed
// only when it belongs to the user running the program or to root, so that nobody else can
// lead a save elsewhere. The file itself need not exist. Empty on success; else the reason,
// the system's text or "Link "path" belongs to another user" with the link's path as the name
// and the links before it spell it.
std::string WalkToFile(const std::string& name, PathInFolder& found);
