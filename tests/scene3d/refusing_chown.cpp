/*
 * Stands in for fchown: the next call after RefuseNextChown fails with its error number, and every
 * other call goes to the real fchown.
 */
#include "tests/scene3d/refusing_chown.h"

#include <cerrno>
#include <sys/types.h>
#include <utility>

extern "C" int __real_fchown(int fd, uid_t owner, gid_t group);

namespace {

int& Pending() {
    static int error = 0;
    return error;
}

} // namespace

void RefuseNextChown(int error) {
    Pending() = error;
}

extern "C" int __wrap_fchown(int fd, uid_t owner, gid_t group) {
    // Resetting the pending error to 0 here limits the refusal to one call.
    const int error = std::exchange(Pending(), 0);
    if (error == 0)
        return __real_fchown(fd, owner, group);
    errno = error;
    return -1;
}
