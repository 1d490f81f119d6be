#pragma once

#include <string>

// Makes the text the whole content of the regular file that the name leads to. The name's links
// are followed only as far as they belong to the running user or to root; what is not a regular
// file (a device, a pipe, a folder) is neither opened for writing nor replaced, and an existing
// file that may not be written stays. The text goes into a new file beside the old one that then
// takes its place, the old file left as it was should that fail. Where the folder takes no new
// file, the text goes over the old file, which is left alone where the file system cannot
// reserve the space first, and put back should the write fail; only where putting it back fails
// too may it then hold part of either text. Empty on success; else the reason: which link was
// refused, "Not a regular file" ("Is a directory" for a folder), or the system's text of the
// first failure (where the folder takes no new file, that of the write in place, or the
// folder's where the space could not be reserved), followed by "; the old text could not be
// put back: " and the system's text of that failure where there was one.
std::string SaveWholeFile(const std::string& name, const std::string& text);
