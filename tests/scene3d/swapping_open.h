#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The open and openat of the test program, which is linked with -Wl,--wrap=open,--wrap=openat,
// --wrap=__open_2,--wrap=__openat_2 (the last two are what the program calls instead, built with
// -D_FORTIFY_SOURCE=2 and optimised, where the flags are not known at compile time).
// After ChangeBeforeNextWriteOpen, the next call that opens the leaf (a name that is the leaf or
// ends in "/leaf"), or a handle's path under /proc/self/fd, for writing first runs the change,
// once: what another process could do to the folder between a look at the file and its opening.
void ChangeBeforeNextWriteOpen(std::string leaf, std::function<void()> change);
// While hidden, opening a handle's path under /proc/self/fd fails with ENOENT, as where /proc is
// not mounted.
void HideProcHandles(bool hidden);
// The modes that the calls which may create a file passed, in order, since the last call.
std::vector<mode_t> TakeCreateModes();
