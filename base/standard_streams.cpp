#include "base/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void OpenClosedStandardStreams() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, since those below it are open by now; dup2 still
        // puts it in place should it not be.
        const int opened = open("/dev/null", O_RDWR);
        if (opened < 0 || opened == descriptor)
            continue;
        dup2(opened, descriptor);
        close(opened);
    }
}
