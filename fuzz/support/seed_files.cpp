/*
 * Writes each named seed as a file in the folder given on the command line, stopping at the first
 * file that cannot be written.
 */
#include "fuzz/support/seed_files.h"

#include <cstdio>

namespace {

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The result of fclose is checked as well, since buffered bytes may fail to reach the file
    // only when it is closed.
    return std::fclose(file) == 0 && written;
}

} // namespace

int WriteSeeds(int argc, char** argv, const std::vector<Seed>& seeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
