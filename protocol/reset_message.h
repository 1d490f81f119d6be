#pragma once

#include <cstdint>
#include <span>

// The RESET frame that a replay start enqueues: the type byte 1 and a payload length of 0, the
// whole five bytes, so that a running recording gets a complete record. Never changes.
std::span<const std::uint8_t, 5> MakeResetMessage();
