#pragma once

#include "protocol/message.h"

#include <cstddef>

// The bytes of the heap that a message of a list kind (SPECIAL, AGENT_INFO, REMOVE_AGENT, SETCHART,
// REMOVECHART) holds: its own block and every text and array it owns, each as the heap hands it
// out, with the block's header and its rounding. A message of any other kind counts as the block of
// a bare message.
std::size_t MessageFootprint(const Message& message);
