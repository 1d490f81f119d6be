// Writes seed datagrams for the discovery fuzz target: the request, the request with bytes after
// its zero byte, and a request for another scenario.
#include <cstdio>
#include <string>

namespace {

bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace std::string_literals;
    const bool written = WriteSeed(argv[1], "request", "Are you there?island\0"s) &&
                         WriteSeed(argv[1], "trailing", "Are you there?island\0xyz"s) &&
                         WriteSeed(argv[1], "other", "Are you there?mainland"s);
    return written ? 0 : 1;
}
