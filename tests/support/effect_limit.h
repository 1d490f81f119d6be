#pragma once

// How long a test waits for an effect of something it started (a program, a thread, a child
// process) before it gives up: long enough for a machine busy with other work, and only waited
// out when the effect never comes.

#include <chrono>

inline constexpr std::chrono::milliseconds kEffectLimit{30000};
