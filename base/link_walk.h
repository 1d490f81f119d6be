#pragma once

#include "base/file_handle.h"

#include <string>
#include <sys/stat.h>

// The folder that holds the file a name leads to, open for lookups only (so that a folder or
// link changed on the way afterwards leads nowhere else), the file's own name in it, and what
// was found at that name: a handle on it that can only be looked at (not open when there is
// nothing) and its status. The walk follows every link, so that is never a link.
struct PathInFolder {
    FileHandle folder;
    std::string leaf;
    FileHandle file;
    struct stat status {};
};

// Walks the name from the working folder, or from the root for a whole path, following its
// symbolic links, those of the folders on the way included, at most 40. A link is followed
// only when it belongs to the user running the program or to root, so that nobody else can
// lead a save elsewhere; its owner and its text are read from one handle, so that a link put in
// its place meanwhile is neither trusted nor followed. The file itself need not exist. Empty on
// success; else the reason, the system's text or "Link "path" belongs to another user" with the
// link's path as the name and the links before it spell it. A link of /proc, which may name no
// path ("pipe:[4711]" for a process's descriptor of a pipe), is followed by the system itself.
std::string WalkToFile(const std::string& name, PathInFolder& found);
