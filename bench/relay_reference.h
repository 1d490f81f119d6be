#pragma once

#include <cstdint>
#include <vector>

// The relay choice as it was before its sets moved into one block, kept to be timed beside
// VisibilityMatrix::SelectRelays: an IndexSet on the heap for each pair with a common neighbour,
// and the positions of the sets holding each vertex. Takes the n × n entries laid out as the
// matrix keeps them (entry (r, c) at r × n + c) and returns the chosen flags, one per vertex.
std::vector<std::uint8_t> ReferenceRelays(const std::vector<std::uint8_t>& entries, int size);
