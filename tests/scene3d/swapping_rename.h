#pragma once

#include <functional>

// The renameat and renameat2 of the test program, which is linked with -Wl,--wrap=renameat,
// --wrap=renameat2. After ChangeBeforeNextRename the next call of either first runs the change,
// once: what another process could do to the folder between a look at a file and the rename
// that replaces it.
void ChangeBeforeNextRename(std::function<void()> change);
// While refused, renameat2 with flags fails with EINVAL, as on a file system that has neither
// RENAME_EXCHANGE nor RENAME_NOREPLACE; without flags it renames.
void RefuseRenameFlags(bool refused);
