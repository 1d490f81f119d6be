#pragma once

#include <cstddef>

// The longest frame (header included) taken from the peer or from a recording. The length field
// could announce 4 GiB; nothing the simulation sends comes near this, so anything longer is bad
// input.
inline constexpr std::size_t kMaxFrameLength = std::size_t{64} << 20;
