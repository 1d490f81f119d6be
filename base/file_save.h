#pragma once

#include <string>

// Makes the text the whole content of the file that the name leads to, or leaves that file
// exactly as it was. The name's links are followed only as far as they belong to the running
// user or to root; an existing file that may not be written stays. The text goes into a new
// file beside the old one that then takes its place, or, where the folder takes no new file,
// over the old file, which is put back should that write fail and is left alone where the file
// system cannot reserve the space first. Empty on success; else the reason why nothing was
// written, the system's text of the first failure (the folder's, where the old file could not
// be written in its place) or which link was refused.
std::string SaveWholeFile(const std::string& name, const std::string& text);
