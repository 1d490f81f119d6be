/*
 * Stands in for fallocate by link wrapping: FailNextAllocate stores one pending failure, and the
 * next wrapped call takes and clears it. If no failure is pending, the call reaches the real
 * fallocate. Otherwise it may first grow the file to the midpoint of the asked range, then fails.
 */
#include "tests/scene3d/failing_allocate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

extern "C" int __real_fallocate(int fd, int mode, off_t offset, off_t length);

namespace {

struct Failure {
    int error = 0;
    bool grown = false;
};

Failure& Pending() {
    static Failure failure;
    return failure;
}

} // namespace

void FailNextAllocate(int error, bool grown) {
    Pending() = {error, grown};
}

extern "C" int __wrap_fallocate(int fd, int mode, off_t offset, off_t length) {
    // Exchanging with an empty Failure makes each stored failure serve exactly one call; the calls
    // after it see error 0 and pass through.
    const Failure failure = std::exchange(Pending(), {});
    if (failure.error == 0)
        return __real_fallocate(fd, mode, offset, length);
    struct stat status {};
    // For example, offset 100 and length 50 give 125: a file of 110 bytes grows to 125, and one of
    // 130 is left as it is.
    const off_t halfway = offset + length / 2;
    if (failure.grown && ::fstat(fd, &status) == 0 && status.st_size < halfway &&
        ::ftruncate(fd, halfway) != 0)
        return -1;
    errno = failure.error;
    return -1;
}
