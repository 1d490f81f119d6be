#pragma once

#include <string>

// How a write over a file went: the error number of the step that failed, and that of putting
// the old text back afterwards; 0 where there was none.
struct OverwriteResult {
    int error = 0;
    int restoreError = 0;
};

// Writes the text over the open file (opened for reading and writing) from its start, having
// first kept the part of the old text that the new one covers and reserved the space the text
// needs, and flushes it; only then cuts the file to the text's length and flushes it again.
// Where the old text cannot be read or the space cannot be reserved (EOPNOTSUPP where the file
// system cannot reserve any), nothing is written. On a failure before the cut the kept text and
// the old length are put back and flushed; where that fails too, the file holds what it can. A
// failure after the cut cannot put back the old text's end, which is gone: its error number is
// then that of putting back too. Holds the text's length in memory, whatever the old file's.
OverwriteResult OverwriteFile(int fd, const std::string& text);
