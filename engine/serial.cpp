/*
 * Returns a fresh value on each call from one atomic counter starting at 1.
 */
#include "engine/serial.h"

#include <atomic>

namespace engine {

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine
