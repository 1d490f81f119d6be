/*
 * Allocation functions for the decoder built on operator new; they turn std::bad_alloc into null
 * and note the refusal in a per-thread flag.
 */
#include "engine/image_memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine::image_memory {

namespace {

thread_local bool refused = false;

} // namespace

void* Allocate(std::size_t bytes) noexcept {
    try {
        return ::operator new(bytes);
    } catch (const std::bad_alloc&) {
        refused = true;
        return nullptr;
    }
}

void* Reallocate(void* block, std::size_t oldBytes, std::size_t newBytes) noexcept {
    // Always takes a new block; a null block makes this plain Allocate, and a refused allocation
    // leaves the old block as it was.
    void* grown = Allocate(newBytes);
    if (grown == nullptr || block == nullptr)
        return grown;
    std::memcpy(grown, block, std::min(oldBytes, newBytes));
    ::operator delete(block);
    return grown;
}

void Free(void* block) noexcept {
    ::operator delete(block);
}

void ForgetRefusals() noexcept {
    refused = false;
}

bool WasRefused() noexcept {
    return refused;
}

} // namespace engine::image_memory
