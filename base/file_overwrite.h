#pragma once

#include <string>

// How a write over a file went: the error number of the step that failed, and that of putting
// the old text back afterwards; 0 where there was none.
struct OverwriteResult {
    int error = 0;
    int restoreError = 0;
};

// Writes the text over the open file (opened for reading and writing) from its start and cuts
// the file to the text's length, having first reserved the space the text needs, and flushes
// it. On any failure after the reservation the old text and length are put back and flushed;
// where that fails too, the file holds what it can. EOPNOTSUPP when the file system cannot
// reserve space, nothing then written.
OverwriteResult OverwriteFile(int fd, const std::string& text);
