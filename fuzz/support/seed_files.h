#pragma once

// The main of every seed generator: it writes the generator's seed inputs, one file each, into
// the folder named by its one argument.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A seed input: its file name and its bytes.
using Seed = std::pair<std::string, std::vector<std::uint8_t>>;

// Writes each seed as the file of its name in the folder given as the program's one argument and
// returns the program's exit code: 0 when every file is written, 1 (with a line on standard error)
// when one cannot be, 2 (with the usage line) when the command line is not just the folder.
int WriteSeeds(int argc, char** argv, const std::vector<Seed>& seeds);
