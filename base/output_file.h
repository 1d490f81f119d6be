#pragma once

#include "base/file_handle.h"

#include <string>

// Opens the file that the name leads to for writing, for a recording or a log: a regular file is
// created (mode 0666 less the umask) or emptied, and a device or a FIFO is opened as it is, since a
// log on the terminal and a recording into a pipe are real uses. The name's links are followed
// only where they belong to the running user or to root (WalkToFile), and what the walk found is
// what gets opened. The file is opened non-blocking, so that nobody at the other end of a FIFO or
// a device holds the program up: a FIFO that no one reads is refused at once ("No such device or
// address"), and the writes never wait (BoundedWriter). Empty on success; else the reason: the
// system's text, or the link that was refused.
std::string OpenOutputFile(const std::string& name, FileHandle& file);
