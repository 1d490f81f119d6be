// Reads the input as a graph file, matrix after matrix: every matrix handed out has no more
// entries than the file has bytes, and is symmetric with entries of 0 or 1.
#include "protocol/graph_file_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path: a file in memory, named through this process's descriptors.
    const int fd = memfd_create("graph", 0);
    if (fd < 0)
        return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    GraphFileReader reader;
    if (reader.Open("/proc/self/fd/" + std::to_string(fd))) {
        while (const auto matrix = reader.Read()) {
            const int n = matrix->GetSize();
            if (n < 0 || static_cast<std::size_t>(n) * n > size)
                __builtin_trap();
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    if (matrix->Get(a, b) > 1 || matrix->Get(a, b) != matrix->Get(b, a))
                        __builtin_trap();
                }
            }
        }
    }
    close(fd);
    return 0;
}
