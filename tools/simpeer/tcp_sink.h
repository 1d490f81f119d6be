#pragma once

#include "tools/simpeer/console.h"

#include <cstdint>

namespace simpeer {

// Listens on the port (0: any free port, printed), takes one connection and reads it to its
// end, counting bytes and whole frames; prints the totals and the rate. Returns the exit code.
int RunSink(std::uint16_t port, Console console);

} // namespace simpeer
