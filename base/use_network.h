#pragma once

// USE_NETWORK, read when asked: true for "true" in any letter case, false for "false" in any
// letter case. Any other value is false as well, after the line
// "Warning: Config parameter "USE_NETWORK" must be true or false; the network stays off!".
// A missing key ends the program with its line.
bool ReadUseNetwork();
