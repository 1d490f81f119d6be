/*
 * Replaces the global operator new and delete forms so that every heap block of the test program
 * passes through Allocate and Free, which keep the atomic counters that the functions declared in
 * the header read. Allocate records the size asked for before it checks the refusal limit, so a
 * refused request still shows in LargestAllocation. Each counter is a separate figure read on its
 * own, so relaxed ordering is used and no order between them is kept.
 */
#include "tests/protocol/allocation_counter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> made{0};
std::atomic<std::ptrdiff_t> live{0};
std::atomic<std::ptrdiff_t> liveBytes{0};
// Starts at SIZE_MAX so that nothing is refused until RefuseAllocationsAbove lowers it.
std::atomic<std::size_t> most{SIZE_MAX};

void* Allocate(std::size_t size) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once largest is at least
    // size: with seen 100 and size 300 it stores 300, but if another thread has meanwhile stored
    // 500 it stops.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    if (size > most.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    // A zero-size request still gets a real 1-byte block, because operator new must return a
    // distinct non-null pointer.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    made.fetch_add(1, std::memory_order_relaxed);
    live.fetch_add(1, std::memory_order_relaxed);
    // Counts the usable size, which can exceed size; Free subtracts the same usable size for the
    // block, so each pair cancels out exactly.
    liveBytes.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
    return block;
}

void Free(void* block) {
    // Deleting a null pointer leaves every counter as it was.
    if (!block)
        return;
    live.fetch_sub(1, std::memory_order_relaxed);
    liveBytes.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
    std::free(block);
}

} // namespace

std::size_t LargestAllocation() {
    return largest.load(std::memory_order_relaxed);
}

void ForgetLargestAllocation() {
    largest.store(0, std::memory_order_relaxed);
}

std::size_t AllocationCount() {
    return made.load(std::memory_order_relaxed);
}

std::ptrdiff_t LiveAllocations() {
    return live.load(std::memory_order_relaxed);
}

std::ptrdiff_t LiveBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}

void RefuseAllocationsAbove(std::size_t bytes) {
    most.store(bytes, std::memory_order_relaxed);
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
    // The nothrow forms turn both the refusal limit and a failed malloc into a null result instead
    // of an exception.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete(void* block) noexcept {
    Free(block);
}
void operator delete[](void* block) noexcept {
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Free(block);
}
