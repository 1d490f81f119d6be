#include "tests/scene3d/failing_sync.h"

#include <cerrno>
#include <deque>

extern "C" int __real_fsync(int fd);

namespace {

std::deque<int>& Pending() {
    static std::deque<int> errors;
    return errors;
}

} // namespace

void FailNextSyncs(const std::vector<int>& errors) {
    Pending().assign(errors.begin(), errors.end());
}

extern "C" int __wrap_fsync(int fd) {
    std::deque<int>& pending = Pending();
    if (pending.empty())
        return __real_fsync(fd);
    errno = pending.front();
    pending.pop_front();
    return -1;
}
