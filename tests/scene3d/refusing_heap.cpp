#include "tests/scene3d/refusing_heap.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> most{SIZE_MAX};
// Blocks still to hand out before the one refused; -1 while none is to be refused.
std::atomic<std::ptrdiff_t> beforeRefusal{-1};
std::atomic<std::size_t> handedOut{0};
std::atomic<std::size_t> largest{0};

// Whether the heap has room for a block of the size now; counts the block when it has.
bool Room(std::size_t size) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    if (size > most.load(std::memory_order_relaxed))
        return false;
    if (beforeRefusal.load(std::memory_order_relaxed) >= 0 &&
        beforeRefusal.fetch_sub(1, std::memory_order_relaxed) == 0)
        return false;
    handedOut.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void* Allocate(std::size_t size) {
    if (!Room(size))
        throw std::bad_alloc();
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void RefuseBlocksAbove(std::size_t bytes) {
    most.store(bytes, std::memory_order_relaxed);
}

void RefuseBlockAfter(std::size_t blocks) {
    beforeRefusal.store(static_cast<std::ptrdiff_t>(blocks), std::memory_order_relaxed);
}

std::size_t BlocksHandedOut() {
    return handedOut.load(std::memory_order_relaxed);
}

std::size_t LargestBlock() {
    return largest.load(std::memory_order_relaxed);
}

void ForgetLargestBlock() {
    largest.store(0, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The library's temporary buffers (std::stable_sort's) come through these, and go back through
// the plain delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Room(size) ? std::malloc(size ? size : 1) : nullptr;
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

#if !defined(__SANITIZE_THREAD__)

// The allocator's own calloc, which leaves the pages of a large block untouched until used: the
// sanitizer's where one serves the heap, else the C library's.
#if defined(__SANITIZE_ADDRESS__)
extern "C" void* __interceptor_calloc(std::size_t count, std::size_t size);
static void* AllocatorsCalloc(std::size_t count, std::size_t size) {
    return __interceptor_calloc(count, size);
}
#else
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
static void* AllocatorsCalloc(std::size_t count, std::size_t size) {
    return __libc_calloc(count, size);
}
#endif

// The zeroed blocks of the program (the object table's matrices).
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (size == 0 || count <= SIZE_MAX / size) {
        if (!Room(count * size)) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    return AllocatorsCalloc(count, size);
}

#endif
