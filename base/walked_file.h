#pragma once

#include "base/file_handle.h"

#include <string>

// Opening the recording and the log, which may be devices or FIFOs as well as regular files, by
// a name whose links are followed only where they belong to the running user or to root
// (WalkToFile): what the walk found is what gets opened. Both open non-blocking, so that nobody
// at the other end of a FIFO or a device holds the program up. Each returns empty on success;
// else the reason: the system's text, or the link that was refused.

// Opens for writing: a regular file is created (mode 0666 less the umask) or emptied, a device
// or a FIFO is opened as it is, since a log on the terminal and a recording into a pipe are real
// uses. A FIFO that no one reads is refused at once ("No such device or address"); the writes
// never wait (BoundedWriter).
std::string OpenOutputFile(const std::string& name, FileHandle& file);
// Opens for reading; a FIFO without a writer opens at once, and its reads never wait
// (RecordingReader). A folder is refused ("Is a directory").
std::string OpenInputFile(const std::string& name, FileHandle& file);
