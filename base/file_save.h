#pragma once

#include <string>

// How a save went.
struct SaveResult {
    // Empty on success; else the reason: which link was refused, "Not a regular file" ("Is a
    // directory" for a folder), or the system's text of the first failure (where the folder takes
    // no new file, that of the write in place, or the folder's where the space could not be
    // reserved), followed by "; the old text could not be put back: " and the system's text of
    // that failure where there was one (after the cut, the failure's own).
    std::string reason = {};
    // Empty, or the system's text of the failed flush of the folder after the new file took the
    // name: the save is done (`reason` is empty), but a crash may yet undo it.
    std::string folderNotFlushed = {};
};

// Makes the text the whole content of the regular file that the name leads to. The name's links
// are followed only as far as they belong to the running user or to root; what is not a regular
// file (a device, a pipe, a folder) is neither opened for writing nor replaced, and an existing
// file that may not be written stays. The text goes into a new file beside the old one that then
// takes its place, with its permissions, its group and (when root saves) its owner, the old file
// left as it was should that fail. The new file and what is at the name are exchanged, and
// should that not be the file looked at (a pipe or a device put there meanwhile), they are
// exchanged back: it keeps its place; without an old file the new one takes the name only while
// nothing is there (else the reason is the system's "File exists"). On a file system without that
// exchange a plain rename takes the name, and whatever was put there since the look is replaced
// (never opened). The text goes over the old file instead, as text editors keep a file that others
// share, where a new file could not stand for it: the saver, neither root nor the owner, would own
// it, the old file's group cannot be given to it, or the old file has other names (hard links),
// which would keep the old text; and where the folder takes no new file. The old file is then
// left alone where its start cannot be read or the file system cannot reserve the space first;
// the new text is flushed before the old file is cut to its length, and the part of the old
// text that it covered is put back should a step before the cut fail; only where putting it back
// fails too, or a step after the cut fails, may the file hold part of either text.
SaveResult SaveWholeFile(const std::string& name, const std::string& text);
