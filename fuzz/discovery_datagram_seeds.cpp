// Writes seed datagrams for the discovery fuzz target: the request, the request with bytes after
// its zero byte, and a request for another scenario.
#include "fuzz/support/seed_files.h"

#include <string_view>

namespace {

std::vector<std::uint8_t> Datagram(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

int main(int argc, char** argv) {
    using namespace std::string_view_literals;
    return WriteSeeds(argc, argv,
                      {{"request", Datagram("Are you there?island\0"sv)},
                       {"trailing", Datagram("Are you there?island\0xyz"sv)},
                       {"other", Datagram("Are you there?mainland"sv)}});
}
