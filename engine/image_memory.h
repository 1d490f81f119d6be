#pragma once

#include <cstddef>

// The image decoder's blocks (stb_image.cpp points the decoder at these): taken from the
// program's heap with operator new, so that a heap without room answers the decoder as it
// answers the rest of the program. The decoder gets null and gives up; the refusal is noted, on
// the thread that asked, so that LoadImage can tell a picture that there was no memory for from a
// file that is no picture.
namespace engine::image_memory {

// A block of the bytes, or null (noted) when the heap has no room for it.
void* Allocate(std::size_t bytes) noexcept;
// A block of the new size holding the first bytes of the old one, which goes; null (noted) when
// the heap has no room, and the old block then stays as it was.
void* Reallocate(void* block, std::size_t oldBytes, std::size_t newBytes) noexcept;
// Gives back a block of Allocate or Reallocate; null is nothing.
void Free(void* block) noexcept;

// Forgets the refusals noted on this thread.
void ForgetRefusals() noexcept;
// Whether a block was refused on this thread since ForgetRefusals.
bool WasRefused() noexcept;

} // namespace engine::image_memory
