#pragma once

#include "base/link_walk.h"

#include <string>

// How a replacement went.
struct ReplaceResult {
    // 0, or the error number of the step that failed; the old file then left as it was and the
    // new one removed.
    int error = 0;
    // Nothing was changed, and the old file is to be written over instead: the folder takes no
    // new file (`error` then says why), or the new file could not take the old one's owner and
    // group.
    bool inPlace = false;
    // What came out of the name when the new file took it was not the file that the walk found:
    // it was put back at the name.
    bool notTheFileFound = false;
    // 0, or the error number of the folder's flush after the new file took the name: the
    // replacement is done, but a crash may yet undo it.
    int folderFlushError = 0;
};

// Writes the text into a new file beside the one that the walk found (or where it found none),
// flushes it to the disk, gives it the file's name and flushes the folder, so that the name holds
// either the old file or the whole new one, even after a crash. The new file takes the old one's
// permissions (when there is none, those of a new file under the mask), its group, and, when
// root replaces it, its owner. Where the file system has them, the new file and what is at the
// name are exchanged, and the old one, then under the new one's name, removed; without an old
// file the name is taken only while it holds nothing. Elsewhere a plain rename takes the name
// and whatever is there at that moment.
ReplaceResult ReplaceFile(const PathInFolder& path, const std::string& text);
