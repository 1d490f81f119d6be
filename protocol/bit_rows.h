#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Rows of n bits, 64 vertices to a word: bit k of row i is word i × WordsPerRow(n) + k / 64, bit
// k % 64.
inline std::size_t WordsPerRow(int size) {
    return (static_cast<std::size_t>(size > 0 ? size : 0) + 63) / 64;
}

// The bits set in a word. Without the processor's own instruction, std::popcount is a call into
// the compiler's library for every word; the rows are counted word by word in the relay choice's
// innermost loops, so the count is made here in a few operations instead.
inline int CountBits(std::uint64_t word) {
#if defined(__POPCNT__)
    return std::popcount(word);
#else
    word -= (word >> 1) & 0x5555555555555555u;
    word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((word * 0x0101010101010101u) >> 56);
#endif
}
