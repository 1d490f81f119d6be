#pragma once

#include <cstddef>

// The test program's heap, which a test can tell to refuse blocks as a heap without room would:
// operator new throws std::bad_alloc and calloc gives null. Every operator new and calloc of the
// program, on every thread, goes through the replacements in refusing_heap.cpp; calloc not under
// ThreadSanitizer, which cannot start a thread while calloc is replaced.

// From now on every block of more than the given bytes is refused; SIZE_MAX refuses nothing
// again.
void RefuseBlocksAbove(std::size_t bytes);
// The heap hands out the next `blocks` blocks and refuses the one after them, once.
void RefuseBlockAfter(std::size_t blocks);
// Blocks handed out since the program started.
std::size_t BlocksHandedOut();
// The largest block asked for since the last call of ForgetLargestBlock.
std::size_t LargestBlock();
void ForgetLargestBlock();
