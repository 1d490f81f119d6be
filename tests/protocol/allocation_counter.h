#pragma once

#include <cstddef>

// Every allocation of the test program goes through the replacements of operator new and delete
// in allocation_counter.cpp, so that a test can see what the code it runs asked of the heap. The
// figures cover every thread of the program.

// The largest block asked for since the last ForgetLargestAllocation.
std::size_t LargestAllocation();
void ForgetLargestAllocation();
// Blocks allocated since the program started.
std::size_t AllocationCount();
// Blocks allocated and not freed yet.
std::ptrdiff_t LiveAllocations();
// The bytes of those blocks, as the heap hands them out (each block's usable size).
std::ptrdiff_t LiveBytes();
// From now on a block of more than the given bytes is refused with std::bad_alloc, as from a heap
// that has no such room left; SIZE_MAX refuses nothing again.
void RefuseAllocationsAbove(std::size_t bytes);
