// Writes seed files for the graph file fuzz target: a path, two matrices one after the other,
// blanks and signs, and a short row.
#include "fuzz/support/seed_files.h"

#include <string>
#include <vector>

namespace {

Seed Text(const std::string& name, const std::string& text) {
    return {name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Seed> seeds = {
        Text("path", "graph;4;\n0 1 0 0;\n1 0 1 0;\n0 1 0 1;\n0 0 1 0;\n"),
        Text("two", "a;2;0 1;1 0;\nb;3;0 0 1;0 0 0;1 0 0;\n"),
        Text("blanks", "x ;\r\n 3 ;\r\n\t0 -1 +2 junk;\n-1 0 0;\n2 0 0 ;"),
        Text("short", "g;3;0 1 0;1 0;0 1 0;"),
    };
    return WriteSeeds(argc, argv, seeds);
}
