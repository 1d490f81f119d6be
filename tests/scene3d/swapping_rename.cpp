/*
 * Wrappers for renameat and renameat2, reached through the linker's wrap option, share one static
 * Swap with the setters. A change set by ChangeBeforeNextRename runs once, just before the next
 * real rename of either kind. RefuseRenameFlags makes renameat2 calls with flags fail with EINVAL.
 */
#include "tests/scene3d/swapping_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <utility>

extern "C" int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
extern "C" int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                unsigned flags);

namespace {

struct Swap {
    std::function<void()> change;
    bool flagsRefused = false;
};

Swap& State() {
    static Swap swap;
    return swap;
}

// The change is cleared before it runs, so a rename made inside the change does not run it again.
void BeforeRename() {
    if (State().change) {
        const std::function<void()> change = std::exchange(State().change, nullptr);
        change();
    }
}

} // namespace

void ChangeBeforeNextRename(std::function<void()> change) {
    State().change = std::move(change);
}

void RefuseRenameFlags(bool refused) {
    State().flagsRefused = refused;
}

extern "C" int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    BeforeRename();
    return __real_renameat(fromFolder, from, toFolder, to);
}

extern "C" int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                unsigned flags) {
    // The refusal comes before BeforeRename, so a pending change waits for a later call.
    if (flags != 0 && State().flagsRefused) {
        errno = EINVAL;
        return -1;
    }
    BeforeRename();
    return __real_renameat2(fromFolder, from, toFolder, to, flags);
}
