#pragma once

// Caps on a viewer's address space (RunOptions::addressSpace), given in MiB.

#include <cstddef>

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Whether the tests run under a sanitizer, whose shadow memory fits under no such cap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
