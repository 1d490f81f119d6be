#include "tests/scene3d/swapping_open.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <string_view>
#include <utility>

extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __real_openat(int folder, const char* path, int flags, ...);
extern "C" int __real___open_2(const char* path, int flags);
extern "C" int __real___openat_2(int folder, const char* path, int flags);

namespace {

constexpr std::string_view kProcHandles = "/proc/self/fd/";

struct Swap {
    std::string leaf;
    std::function<void()> change;
    bool hideProc = false;
    std::vector<mode_t> createModes;
};

Swap& State() {
    static Swap swap;
    return swap;
}

// Runs the pending change when the call opens its leaf or a handle for writing; false when the
// call must fail as it would without /proc.
bool BeforeOpen(std::string_view path, int flags) {
    Swap& swap = State();
    const bool handle = path.starts_with(kProcHandles);
    if (handle && swap.hideProc)
        return false;
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const bool leaf = !swap.leaf.empty() && (path == swap.leaf || path.ends_with("/" + swap.leaf));
    if (swap.change && writing && (handle || leaf)) {
        const std::function<void()> change = std::exchange(swap.change, nullptr);
        change();
    }
    return true;
}

bool MayCreate(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument, which only a call that may create a file passes; it is noted.
mode_t ModeOf(int flags, va_list arguments) {
    if (!MayCreate(flags))
        return 0;
    const auto mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    State().createModes.push_back(mode);
    return mode;
}

} // namespace

void ChangeBeforeNextWriteOpen(std::string leaf, std::function<void()> change) {
    State().leaf = std::move(leaf);
    State().change = std::move(change);
}

void HideProcHandles(bool hidden) {
    State().hideProc = hidden;
}

std::vector<mode_t> TakeCreateModes() {
    return std::exchange(State().createModes, {});
}

extern "C" int __wrap_open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (!BeforeOpen(path, flags)) {
        errno = ENOENT;
        return -1;
    }
    return __real_open(path, flags, mode);
}

extern "C" int __wrap_openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (!BeforeOpen(path, flags)) {
        errno = ENOENT;
        return -1;
    }
    return __real_openat(folder, path, flags, mode);
}

// The checked forms take no mode: the C library refuses a call of them that may create a file.
extern "C" int __wrap___open_2(const char* path, int flags) {
    if (!BeforeOpen(path, flags)) {
        errno = ENOENT;
        return -1;
    }
    return __real___open_2(path, flags);
}

extern "C" int __wrap___openat_2(int folder, const char* path, int flags) {
    if (!BeforeOpen(path, flags)) {
        errno = ENOENT;
        return -1;
    }
    return __real___openat_2(folder, path, flags);
}
