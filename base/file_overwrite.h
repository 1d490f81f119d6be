#pragma once

#include <string>

// Writes the text over the open file (opened for reading and writing) from its start and cuts
// the file to the text's length, having first reserved the space the text needs, and flushes
// it. On any failure after the reservation the old text and length are put back. Returns 0, or
// the error number of the step that failed; EOPNOTSUPP when the file system cannot reserve
// space, nothing then written.
int OverwriteFile(int fd, const std::string& text);
