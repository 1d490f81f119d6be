#pragma once

#include <cstdint>

namespace engine {

// A process-wide increasing number (never 0) that tells versions of engine data apart, so that
// renderer caches keyed by it never confuse a new object with a freed one.
std::uint64_t NextSerial();

} // namespace engine
